#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

tessaly_install_packages
# One style for the whole tree: an unformatted file fails the run before anything is built.
"$TESSALY_ROOT/scripts/check-format.sh"
tessaly_build
# The tests' form scripts share one Wine prefix beside the build, unless WINEPREFIX names one.
tessaly_prepare_script_host "${WINEPREFIX:-$TESSALY_BUILD/test-wine-prefix}"

# A short fuzzing run of every target under fuzz/ (clang only), about two minutes in all.
"$TESSALY_ROOT/fuzz/run-short.sh"

export QT_QPA_PLATFORM=offscreen
# Tests that need a database server get a throw-away PostgreSQL cluster for the run.
"$TESSALY_ROOT/tests/support/with-postgres.sh" \
    ctest --test-dir "$TESSALY_BUILD" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
