#!/usr/bin/env bash
# Builds every fuzz target with clang (ASan, UBSan, libFuzzer) in a build folder of its own and
# runs each for an even share of one time budget, starting from a copy of its committed corpus.
#
# A target is a folder fuzz/<name>/ with a CMakeLists.txt that makes fuzz_<name> (see
# fuzz/CMakeLists.txt), the source fuzz_<name>.cpp, the seed corpus fuzz/<name>/corpus/ and,
# optionally, the dictionary fuzz/<name>/<name>.dict. A new folder is picked up as it is.
#
# Usage: fuzz/run-short.sh [--update-corpus] [name...]
#   name...           run only these targets (default: every one)
#   --update-corpus   afterwards merge the inputs that reached new code into fuzz/<name>/corpus/
#                     (libFuzzer -merge=1), for a developer to review and commit
# Environment:
#   TESSALY_FUZZ_SECONDS  the whole run's time in seconds, split evenly over the targets (120)
#   TESSALY_FUZZ_JOBS     parallel build jobs (4)
#   TESSALY_FUZZ_BUILD    the build folder (build-fuzz beside the sources)
#
# Exits non-zero when a target does not build or finds a crash; the crashing input is kept in
# the build folder's fuzz-artifacts/ and the target's output in fuzz-logs/.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${TESSALY_FUZZ_BUILD:-$root/build-fuzz}
seconds=${TESSALY_FUZZ_SECONDS:-120}
jobs=${TESSALY_FUZZ_JOBS:-4}

update=0
wanted=()
for arg in "$@"; do
  case "$arg" in
    --update-corpus) update=1 ;;
    -*) echo "fuzz: unknown option $arg" >&2; exit 2 ;;
    *) wanted+=("$arg") ;;
  esac
done

if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang/clang++ not found; skipping the fuzz run"
  exit 0
fi

targets=()
for dir in "$here"/*/; do
  name=$(basename "$dir")
  [ -f "$dir/CMakeLists.txt" ] || continue
  if [ "${#wanted[@]}" -gt 0 ] && [[ ! " ${wanted[*]} " == *" $name "* ]]; then
    continue
  fi
  targets+=("$name")
done
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no fuzz targets to run" >&2
  exit 2
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "fuzz: configuring $build"
# Every library a target links carries the sanitizers and libFuzzer's coverage too.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all" \
  -DTESSALY_BUILD_FUZZ=ON -DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCH=OFF >/dev/null
echo "fuzz: building ${targets[*]}"
cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"

share=$((seconds / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1
artifacts="$build/fuzz-artifacts"
logs="$build/fuzz-logs"
mkdir -p "$artifacts" "$logs"
failed=()
for name in "${targets[@]}"; do
  program="$build/fuzz/$name/fuzz_$name"
  committed="$here/$name/corpus"
  work="$build/fuzz-corpus/$name"
  rm -rf "$work"
  mkdir -p "$work"
  if [ -d "$committed" ]; then
    cp -R "$committed"/. "$work"/
  fi
  options=(-max_total_time="$share" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$artifacts/$name-")
  if [ -f "$here/$name/$name.dict" ]; then
    options+=(-dict="$here/$name/$name.dict")
  fi

  echo "fuzz: running fuzz_$name for ${share}s from $(find "$work" -type f | wc -l) committed inputs"
  status=0
  "$program" "${options[@]}" "$work" >"$logs/$name.log" 2>&1 || status=$?
  grep -E '^Done ' "$logs/$name.log" | sed "s/^/fuzz:   /" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz: fuzz_$name failed (exit $status); see $logs/$name.log, inputs in $artifacts" >&2
    tail -n 40 "$logs/$name.log" >&2
    failed+=("$name")
    continue
  fi
  if [ "$update" -eq 1 ]; then
    mkdir -p "$committed"
    before=$(find "$committed" -type f | wc -l)
    "$program" -merge=1 "$committed" "$work" >>"$logs/$name.log" 2>&1
    echo "fuzz:   corpus of $name: $before -> $(find "$committed" -type f | wc -l) inputs (commit fuzz/$name/corpus)"
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzz: crashes in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no crash found"
