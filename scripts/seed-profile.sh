#!/usr/bin/env bash
# First run only: point the user hive's forms and library folders under the data folder and copy
# the sample forms there.
set -euo pipefail
echo "seed-profile: nothing to seed yet"
