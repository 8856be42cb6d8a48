#!/usr/bin/env bash
# First run only: point the user hive's forms and library folders under the data folder, copy the
# sample forms there and list them in a new library file. Prints the forms folder.
set -euo pipefail
build="$1"
"$build/tools/seedprofile/seedprofile" "$build/examples"
