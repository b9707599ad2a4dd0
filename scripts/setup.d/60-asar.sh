#!/usr/bin/env bash
# The asar archive writer (@electron/asar, pinned with its dependencies in 60-asar/package-lock.json,
# each checked against its integrity by npm ci) for the asset-archive tests, which build real
# archives with it while they run. Installed into third_party/asar (git-ignored); reinstalled only
# when the lock changed.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
recipe="$top/scripts/setup.d/60-asar"
out="$top/third_party/asar"
stamp="$out/.built-from"
want=$(sha256sum "$recipe/package-lock.json" | cut -d' ' -f1)

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ -f "$out/node_modules/@electron/asar/bin/asar.js" ]; then
  exit 0
fi

. "$top/scripts/lib/npm_pinned.sh"
ensure_npm
echo "setup: installing the asar archive writer for the tests"
rm -rf "$out"
mkdir -p "$out"
cp "$recipe/package.json" "$recipe/package-lock.json" "$out/"
(cd "$out" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
echo "$want" >"$stamp"
