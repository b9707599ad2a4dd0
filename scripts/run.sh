#!/usr/bin/env bash
# Installs what is needed, builds the program and starts it: `vorelle [PATH]` (a project
# package, a project folder or a video to open). Without a display it says so and runs it
# under a virtual display (Xvfb), writing a screenshot of the first frames, then closes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# Compiler caches hit across checkouts in other folders (a fresh clone in CI).
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "${VL_JOBS:-$(nproc)}" --target vorelle
program=build/apps/studio/vorelle
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program" "$@"
fi
shot=${VL_SCREENSHOT:-$top/build/vorelle-screenshot.png}
echo "run: no display; starting vorelle under Xvfb, screenshot in $shot"
VL_SCREENSHOT=$shot exec xvfb-run -a -s "-screen 0 1400x900x24" "$program" "$@"
