#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a short time.
set -euo pipefail
echo "fuzz: no targets yet"
