#!/bin/sh
# screenshot_test.sh BIN SCRIPT PNG DATA: runs the script in a window under Xvfb (when there is one),
# writes the frame, and checks it is neither black nor magenta.
set -e
bin=$1; script=$2; png=$3; data=$4
rm -rf "$data" "$png"
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --script "$script" --screenshot "$png" --data-dir "$data"
else
  "$bin" --script "$script" --screenshot "$png" --data-dir "$data"
fi
python3 "$(dirname "$0")/check_frame.py" "$png"
