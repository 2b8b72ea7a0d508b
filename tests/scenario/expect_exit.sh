#!/usr/bin/env bash
# expect_exit.sh CODE [PATTERN] -- command...: runs the command, passes when it exits with CODE and,
# if PATTERN is given, its output matches it.
set -u
want="$1"; shift
pattern=""
if [ "$1" != "--" ]; then pattern="$1"; shift; fi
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
if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
  echo "$out"; echo "expected output matching: $pattern"; exit 1
fi
exit 0
