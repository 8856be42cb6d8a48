#!/usr/bin/env bash
# Installs what is missing, builds, seeds a per-user profile with the sample forms and a library
# that lists them on first run, and starts the library program (arguments go to it: "Online", or
# a collection file).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

tessaly_install_packages
tessaly_build
"$TESSALY_ROOT/scripts/seed-profile.sh" "$TESSALY_BUILD" >/dev/null
tessaly_prepare_script_host

# Stackwell lies beside Corvane, which it starts to run a form.
exec "$TESSALY_BUILD/reader/Stackwell" "$@"
