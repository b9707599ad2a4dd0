#!/usr/bin/env bash
# Installs what is needed, builds the program and runs it. Arguments are passed to it; with none,
# it prints the example package back in its own form.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# Compiler caches hit across checkouts in other folders (a fresh clone in CI).
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "${VL_JOBS:-$(nproc)}" --target vl-package
if [ $# -eq 0 ]; then
  set -- tools/vl_package/examples/Example.vorelle
fi
exec build/tools/vl_package/vl-package "$@"
