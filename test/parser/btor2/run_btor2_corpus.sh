#!/usr/bin/env bash
# The BTOR2 files of corpus/ through the command-line program: standard
# output and exit code against NAME.expect. A first line "; args: ..." gives
# the program's options. Run with --update to write the .expect files.
#
#   run_btor2_corpus.sh ORVANE_BIN [--update]
set -u
bin=${1:?usage: run_btor2_corpus.sh ORVANE_BIN [--update]}
update=${2:-}
cd "$(dirname "$0")/corpus" || exit 1
passed=0
failed=0
for f in *.btor2 *.btor; do
  args=$(sed -n '1s/^; args: //p' "$f")
  # shellcheck disable=SC2086
  got=$("$bin" $args "$f" 2>&1 </dev/null; echo "exit $?")
  if [ "$update" = --update ]; then
    printf '%s\n' "$got" >"$f.expect"
    continue
  fi
  if [ "$got" = "$(cat "$f.expect" 2>/dev/null)" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $f"
    diff <(printf '%s\n' "$got") "$f.expect" | head -20
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
