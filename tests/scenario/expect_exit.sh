#!/usr/bin/env bash
# expect_exit.sh CODE [PATTERN...] -- command...: runs the command, passes when it exits with CODE and
# its output matches every PATTERN (each on some line).
set -u
want="$1"; shift
patterns=()
while [ "$1" != "--" ]; do patterns+=("$1"); shift; done
shift
# Every run starts from a fresh data folder, as a first launch does.
prev=""
for a in "$@"; do
  if [ "$prev" = "--data-dir" ]; then rm -rf -- "$a"; fi
  prev="$a"
done
out=$("$@" 2>&1); got=$?
if [ "$got" != "$want" ]; then
  echo "$out"; echo "expected exit code $want, got $got"; exit 1
fi
for pattern in "${patterns[@]}"; do
  if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
    echo "$out"; echo "expected output matching: $pattern"; exit 1
  fi
done
exit 0
