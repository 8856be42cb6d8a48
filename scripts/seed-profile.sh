#!/usr/bin/env bash
# First run only: point the user hive's forms and library folders under the data folder and copy
# the sample forms there. Prints the forms folder.
set -euo pipefail
build="$1"
"$build/tools/seedprofile/seedprofile" "$build/examples"
