#!/usr/bin/env bash
# record_window.sh BIN WORKDIR: under a virtual display, plays GamePlay in the window while xdotool
# holds keys and moves the mouse, records the run, then plays the recording back headless: both
# print the same state hash. Run it through xvfb-run.
set -u
bin="$1"; work="$2"
rm -rf -- "$work"; mkdir -p "$work"
# The GL driver's own allocations outlive the process's leak check; the headless replay checks ours.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$bin" --scene GamePlay --seconds 16 --record "$work/window.json" --state-hash --data-dir "$work/win" \
  >"$work/window.log" 2>&1 &
pid=$!
# Find the window, then play: walk forward, strafe, look around.
for _ in $(seq 1 100); do
  wid=$(xdotool search --name "Nine Nights" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "${wid:-}" ]; then kill "$pid"; cat "$work/window.log"; echo "no window appeared"; exit 1; fi
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid" 2>/dev/null
# The opening cinematic hands the player over after about 8.5 s of game time: wait for that much
# in the recording itself (it is written as the run goes), however slowly the machine draws.
played() { grep -o '"dt":[0-9.e-]*' "$work/window.json" 2>/dev/null | awk -F: '{s += $2} END {print s + 0}'; }
for _ in $(seq 1 600); do
  awk -v t="$(played)" 'BEGIN {exit !(t >= 9)}' && break
  sleep 0.1
done
# Held long enough to move the player even when a loaded machine draws only 10 frames a second.
for k in w a d; do
  xdotool keydown --window "$wid" $k; sleep 1.5; xdotool keyup --window "$wid" $k
  xdotool mousemove_relative -- 40 0; sleep 0.3
done
wait "$pid"; code=$?
if [ "$code" != 0 ]; then cat "$work/window.log"; echo "the window run exited $code"; exit 1; fi
grep -q '"keys"' "$work/window.json" || { cat "$work/window.log"; echo "no key reached the recording"; exit 1; }
want=$(grep -o 'state hash: [0-9a-f]*' "$work/window.log")
# The replay also checks that the keys moved the player off its start (checks change no state).
head -n -2 "$work/window.json" >"$work/checked.json"
printf ',\n  {"expect_distance": {"target": "Player", "to": [0, 1, 0], "min": 0.3}}\n ]\n}\n' >>"$work/checked.json"
"$bin" --headless --script "$work/checked.json" --state-hash --data-dir "$work/replay" >"$work/replay.log" 2>&1 ||
  { cat "$work/replay.log"; echo "the replay failed"; exit 1; }
got=$(grep -o 'state hash: [0-9a-f]*' "$work/replay.log")
if [ -z "$want" ] || [ "$want" != "$got" ]; then
  echo "window: $want"; echo "replay: $got"; diff "$work/window.log" "$work/replay.log" | head -40; exit 1
fi
echo "window and headless replay agree: $want"
