#!/usr/bin/env bash
# install_runs_anywhere.sh BUILD_DIR WORK_DIR: installs the build into a fresh prefix and runs the
# installed program headless from an unrelated folder; it must find the installed content.
set -euo pipefail
build="$1"; work="$2"
rm -rf -- "$work"
prefix="$work/prefix"; elsewhere="$work/elsewhere"
mkdir -p "$prefix" "$elsewhere"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/ninenights share/ninenights/content/settings.json share/applications/ninenights.desktop \
         share/icons/hicolor/scalable/apps/ninenights.svg; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=ninenights$' "$prefix/share/applications/ninenights.desktop"
cd "$elsewhere"
# Content from the installed prefix, not from the source tree the build came from.
out=$(env -u NN_CONTENT_DIR "$prefix/bin/ninenights" --check-content 2>&1)
grep -q "content: every file in $prefix/share/ninenights/content is valid" <<<"$out" || { echo "$out"; exit 1; }
out=$(env -u NN_CONTENT_DIR "$prefix/bin/ninenights" --headless --frames 30 --data-dir "$work/data" 2>&1) \
  || { echo "$out"; echo "the installed program failed"; exit 1; }
if grep -qi "cannot read\|cannot open\|no game content" <<<"$out"; then echo "$out"; exit 1; fi
echo "installed program ran from $elsewhere"
