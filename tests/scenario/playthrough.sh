#!/usr/bin/env bash
# playthrough.sh BIN EPISODE WORKDIR: plays content/scripts/playthrough/episode<N>.json from an
# empty store to the end, then episode<N>_resume.json from the save its "snapshot" step took at the
# last checkpoint. Passes when both scripts pass. Run from the source root.
set -u
bin="$1"; n="$2"; work="$3"
dir=content/scripts/playthrough
first="$dir/episode$n.json"; resume="$dir/episode${n}_resume.json"
for f in "$first" "$resume"; do
  [ -f "$f" ] || { echo "playthrough $n: no $f"; exit 1; }
done
rm -rf -- "$work"; mkdir -p "$work"
run() {  # label, script, data folder
  local start out code
  start=$(date +%s%N)
  out=$("$bin" --headless --script "$2" --data-dir "$3" --snapshot-dir "$work/snapshots" 2>&1); code=$?
  printf '%s\n' "$out" > "$work/$1.log"
  local ms=$(( ($(date +%s%N) - start) / 1000000 ))
  printf 'playthrough %s, %s: exit %s in %d.%03d s (log %s)\n' "$n" "$1" "$code" $((ms / 1000)) $((ms % 1000)) "$work/$1.log"
  if [ "$code" != 0 ] || ! grep -q 'script passed$' <<<"$out"; then
    grep -E 'FAIL|error|Error' <<<"$out" | head -20
    return 1
  fi
}
run first "$first" "$work/first" || exit 1
snap="$work/snapshots/last_checkpoint"
[ -d "$snap" ] || { echo "playthrough $n: $first took no snapshot \"last_checkpoint\""; exit 1; }
cp -r -- "$snap" "$work/resume"
run resume "$resume" "$work/resume" || exit 1
