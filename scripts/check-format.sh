#!/usr/bin/env bash
# Fails when a C++ source of ours is not formatted with the repository's .clang-format, and
# lists the files. Run scripts/check-format.sh --fix to format them in place.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v clang-format >/dev/null 2>&1; then
    echo "format: clang-format not found" >&2
    exit 1
fi

mapfile -d '' files < <(find . \( -path './build*' -o -path './.git' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi

# --Werror makes clang-format name each file that would change, on stderr.
mapfile -t bad < <(printf '%s\0' "${files[@]}" \
    | xargs -0 -n 16 -P "$(nproc 2>/dev/null || echo 2)" clang-format --dry-run --Werror 2>&1 \
    | sed -n 's|^\./\([^:]*\):[0-9]*:[0-9]*: error:.*|\1|p' | sort -u)
if [ "${#bad[@]}" -ne 0 ]; then
    echo "format: these files are not formatted (scripts/check-format.sh --fix formats them):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} files checked, all formatted"
