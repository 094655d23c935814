#!/usr/bin/env bash
# Runs one Java test class under -Xcheck:jni. Fails on a failed check, a
# crash, or any JNI warning in the output.
#
#   run_java_test.sh JAVA CLASSES LIBDIRS CLASS [PRELOAD]
#
# PRELOAD (the sanitizer runtimes, colon-separated) is loaded into the JVM
# first; the JVM's own faults and leaks are not the library's, so the
# sanitizer leaves signals and the leak check alone, and any report it
# prints fails the test.
set -u
java=$1 classes=$2 libdirs=$3 cls=$4 preload=${5:-}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
if [ -n "$preload" ]; then
  LD_PRELOAD="$preload" ASAN_OPTIONS=handle_segv=0:detect_leaks=0:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$java" -Xcheck:jni -Djava.library.path="$libdirs" -cp "$classes" "$cls" >"$out" 2>&1
else
  "$java" -Xcheck:jni -Djava.library.path="$libdirs" -cp "$classes" "$cls" >"$out" 2>&1
fi
rc=$?
cat "$out"
if grep -E -q "WARNING|FATAL ERROR in native method" "$out"; then
  echo "JNI warnings in the output"
  exit 1
fi
if grep -E -q "ERROR: AddressSanitizer|runtime error:" "$out"; then
  echo "sanitizer report in the output"
  exit 1
fi
exit $rc
