#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan, UBSan, libFuzzer) in a build folder of their own and
# runs each for a short time from a seed corpus made of the example forms. Exits non-zero when
# a fuzzer finds a crash; the crashing input is kept under the build folder's fuzz-artifacts/.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${TESSALY_FUZZ_BUILD:-$root/build-fuzz}
seconds=${TESSALY_FUZZ_SECONDS:-30}
jobs=${TESSALY_FUZZ_JOBS:-2}

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang/clang++ not found; skipping the fuzz run"
  exit 0
fi

echo "fuzz: configuring $build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSALY_BUILD_FUZZ=ON -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCH=OFF >/dev/null
echo "fuzz: building fuzz_formload"
cmake --build "$build" --target fuzz_formload -j"$jobs"

corpus="$build/fuzz-corpus/formload"
artifacts="$build/fuzz-artifacts/"
mkdir -p "$corpus" "$artifacts"
cp "$root"/examples/*.xml "$corpus"/

echo "fuzz: running fuzz_formload for ${seconds}s"
status=0
"$build/fuzz/formload/fuzz_formload" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -timeout=10 -print_final_stats=1 -dict="$here/formload/formload.dict" \
  -artifact_prefix="$artifacts" "$corpus" || status=$?
if [ "$status" -ne 0 ]; then
  echo "fuzz: fuzz_formload failed (exit $status); inputs in $artifacts" >&2
  exit "$status"
fi
echo "fuzz: no crash found"
