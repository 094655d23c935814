#!/usr/bin/env bash
# Checks that every C and C++ source of the repository is formatted with the
# committed .clang-format; names each file that is not (clang-format -i
# FILE formats it). Exits 77 when clang-format is missing.
#
#   check_format.sh [CLANG_FORMAT]
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${1:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "skipped: $clang_format not found (scripts/setup.sh installs it)"
  exit 77
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h' |
    while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find src include test bench examples -type f \
    \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | sort)
fi
# One run over all files; each violation is a line "FILE:LINE:COL: error: ...".
if out=$("$clang_format" --style=file --dry-run --Werror "${files[@]}" 2>&1); then
  echo "${#files[@]} files formatted"
  exit 0
fi
bad=$(printf '%s\n' "$out" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -z "$bad" ]; then
  printf '%s\n' "$out"
  exit 1
fi
printf 'not formatted: %s\n' $bad
echo "$(printf '%s\n' "$bad" | wc -l) of ${#files[@]} files are not formatted"
exit 1
