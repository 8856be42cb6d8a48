#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

tessaly_install_packages
# One style for the whole tree: an unformatted file fails the run before anything is built.
"$TESSALY_ROOT/scripts/check-format.sh"
tessaly_build

# A short fuzzing run of every target under fuzz/ (clang only), about two minutes in all.
"$TESSALY_ROOT/fuzz/run-short.sh"

export QT_QPA_PLATFORM=offscreen
# Tests that need a database server get a throw-away PostgreSQL cluster for the run.
"$TESSALY_ROOT/tests/support/with-postgres.sh" \
    ctest --test-dir "$TESSALY_BUILD" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)"
