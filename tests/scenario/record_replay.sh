#!/usr/bin/env bash
# record_replay.sh BIN SCRIPT WORKDIR: plays SCRIPT headless with --record, plays the recording back
# twice: the three runs print the same state hash and the same log (but for the script's own lines),
# and a recording with one input changed prints another hash.
set -u
bin="$1"; script="$2"; work="$3"
rm -rf -- "$work"; mkdir -p "$work"
run() {  # run NAME SCRIPT [ARGS...]: the run's log in $work/NAME.log, its hash on stdout
  local name="$1" s="$2"; shift 2
  "$bin" --headless --script "$s" --state-hash --data-dir "$work/$name" "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; echo "run '$name' failed" >&2; return 1; }
  grep -o 'state hash: [0-9a-f]*' "$work/$name.log"
}
# The game's own lines: without the script's verdict, the recorder's note and the hash.
game_log() { grep -vE '^(script passed|script failed|record: |state hash: |FAIL )' "$1"; }
h0=$(run original "$script" --record "$work/recorded.json") || exit 1
h1=$(run replay1 "$work/recorded.json") || exit 1
h2=$(run replay2 "$work/recorded.json") || exit 1
if [ -z "$h0" ] || [ "$h0" != "$h1" ] || [ "$h1" != "$h2" ]; then
  echo "original: $h0"; echo "replay 1: $h1"; echo "replay 2: $h2"; exit 1
fi
if ! diff <(game_log "$work/original.log") <(game_log "$work/replay1.log"); then
  echo "the replay's log differs"; exit 1
fi
# A recording that turns less must end elsewhere.
sed '0,/"axis","Mouse X",3.0/s//"axis","Mouse X",1.0/' "$work/recorded.json" >"$work/changed.json"
cmp -s "$work/recorded.json" "$work/changed.json" && { echo "no axis to change in the recording"; exit 1; }
h3=$(run changed "$work/changed.json") || exit 1
[ "$h3" != "$h0" ] || { echo "a changed input left the hash at $h0"; exit 1; }
echo "recorded and replayed: $h0"
