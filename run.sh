#!/usr/bin/env bash
# Installs what is missing, builds, seeds a per-user profile with the sample forms on first
# run, and starts the program.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

tessaly_install_packages
tessaly_build
forms="$("$TESSALY_ROOT/scripts/seed-profile.sh" "$TESSALY_BUILD" | tail -n 1)"

exec "$TESSALY_BUILD/reader/Corvane" "${forms%/}/Sample.ktf"
