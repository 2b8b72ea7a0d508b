#!/usr/bin/env bash
# expect_exit.sh CODE [PATTERN] -- command...: runs the command, passes when it exits with CODE and,
# if PATTERN is given, its output matches it.
set -u
want="$1"; shift
pattern=""
if [ "$1" != "--" ]; then pattern="$1"; shift; fi
shift
out=$("$@" 2>&1); got=$?
if [ "$got" != "$want" ]; then
  echo "$out"; echo "expected exit code $want, got $got"; exit 1
fi
if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
  echo "$out"; echo "expected output matching: $pattern"; exit 1
fi
exit 0
