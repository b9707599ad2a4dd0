#!/usr/bin/env bash
# Builds the text engine's built-in fonts into third_party/fonts (git-ignored): Debian's font
# files where Debian has the family at the needed version, the rest from pinned npm packages.
# Rebuilds only when the lock or the build script changed.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
recipe="$top/scripts/setup.d/30-fonts"
out="$top/third_party/fonts"
stamp="$out/.built-from"
want=$(cat "$recipe/package-lock.json" "$recipe/build_fonts.py" | sha256sum | cut -d' ' -f1)

built=0
if [ -d "$out" ]; then
  built=$(find "$out" -maxdepth 1 \( -name '*.ttf' -o -name '*.otf' \) | wc -l)
fi
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ "$built" -eq 13 ]; then
  exit 0
fi

if ! command -v npm >/dev/null; then
  echo "setup: npm (with Node.js) is needed to fetch the built-in font families" >&2
  exit 1
fi
echo "setup: building the built-in fonts"
mkdir -p "$out/npm"
cp "$recipe/package.json" "$recipe/package-lock.json" "$out/npm/"
(cd "$out/npm" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
/usr/bin/python3 "$recipe/build_fonts.py" "$out/npm/node_modules" "$out"
rm -rf "$out/work"
echo "$want" >"$stamp"
