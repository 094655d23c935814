#!/usr/bin/env bash
# Runs one Java test class under -Xcheck:jni. Fails on a failed check, a
# crash, or any JNI warning in the output.
set -u
java=$1 classes=$2 libdirs=$3 cls=$4
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$java" -Xcheck:jni -Djava.library.path="$libdirs" -cp "$classes" "$cls" >"$out" 2>&1
rc=$?
cat "$out"
if grep -E -q "WARNING|FATAL ERROR in native method" "$out"; then
  echo "JNI warnings in the output"
  exit 1
fi
exit $rc
