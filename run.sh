#!/usr/bin/env bash
# Installs what is missing, builds, seeds a per-user profile with the sample forms and a library
# that lists them on first run, and starts the library program (arguments go to it: "Online", or
# a collection file).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

tessaly_install_packages
echo "Building Stackwell, Corvane, the control libraries and the samples into $TESSALY_BUILD" \
    "(a first build takes some minutes)..."
# Only what runs here; ./test.sh builds the tests, benchmarks and fuzz targets too.
tessaly_build programs
"$TESSALY_ROOT/scripts/seed-profile.sh" "$TESSALY_BUILD" >/dev/null
tessaly_prepare_script_host

# Stackwell lies beside Corvane, which it starts to run a form.
exec "$TESSALY_BUILD/reader/Stackwell" "$@"
