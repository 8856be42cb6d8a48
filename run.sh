#!/usr/bin/env bash
# Installs what is missing, builds, seeds a per-user profile with the sample forms on first
# run, and starts the program.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

tessaly_install_packages
tessaly_build
"$TESSALY_ROOT/scripts/seed-profile.sh" "$TESSALY_BUILD"

DATA_HOME="${XDG_DATA_HOME:-$HOME/.local/share}/tessaly"
exec "$TESSALY_BUILD/reader/Corvane" "$DATA_HOME/Forms/Sample.ktf"
