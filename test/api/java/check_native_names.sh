#!/usr/bin/env bash
# The Java_ symbols that the library exports are exactly the natives that the
# javac-generated header declares.
set -eu
lib=$1 header=$2
declared=$(grep -o 'Java_[A-Za-z0-9_]*' "$header" | sort -u)
exported=$(nm -D --defined-only "$lib" | awk '{print $3}' | grep '^Java_' | sort -u)
if [ "$declared" != "$exported" ]; then
  diff <(echo "$declared") <(echo "$exported") || true
  echo "declared (<) and exported (>) natives differ"
  exit 1
fi
echo "$(echo "$declared" | wc -l) natives declared and exported"
