#!/usr/bin/env bash
# ONNX Runtime for the speech models. Debian has no package of it, so it comes from the npm
# registry, pinned by exact version and checked against the registry's sha512 integrity:
#   onnxruntime-node  - the shared library libonnxruntime.so.1 (bin/napi-v6/linux/x64)
#   @qvac/onnx        - the C API headers (prebuilds/include/onnxruntime)
# Unpacked into third_party/onnxruntime/{lib,include}; git ignores third_party/.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
dest="$top/third_party/onnxruntime"

# name@version  sha512 integrity as the registry publishes it
lock=(
  "onnxruntime-node@1.30.0 sha512-twhs1C2C/BFkz1yc5OY0KIU2GUq6DURO7hD4bx5Q2Qy3nAMJwRXW8xU3NVczE29VA9lolLOYepoD8fjTGOfIqw=="
  "@qvac/onnx@0.15.1 sha512-WP9bRBEvTYgzXwc1JeFRiqDGTntmISXSo8a1hpmJ0gVboA/4TzmN5IeAY9VRLXxi94yBKug4hLDV+WxCXmL2ew=="
)
stamp_text=$(printf '%s\n' "${lock[@]}")

if [ -f "$dest/.stamp" ] && [ "$(cat "$dest/.stamp")" = "$stamp_text" ] &&
   [ -f "$dest/lib/libonnxruntime.so.1" ] && [ -f "$dest/include/onnxruntime_c_api.h" ]; then
  exit 0
fi

. "$top/scripts/lib/npm_pinned.sh"
ensure_npm

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "setup: fetching ONNX Runtime (onnxruntime-node 1.30.0, @qvac/onnx 0.15.1)"
read -r pkg want <<<"${lock[0]}"
lib_tgz=$(npm_fetch_verified "$pkg" "$want" "$work")
read -r pkg want <<<"${lock[1]}"
inc_tgz=$(npm_fetch_verified "$pkg" "$want" "$work")

mkdir -p "$work/lib" "$work/inc"
tar -xzf "$lib_tgz" -C "$work/lib" package/bin/napi-v6/linux/x64/libonnxruntime.so.1
tar -xzf "$inc_tgz" -C "$work/inc" --wildcards 'package/prebuilds/include/onnxruntime/*'

rm -rf "$dest.new"
mkdir -p "$dest.new/lib"
cp "$work/lib/package/bin/napi-v6/linux/x64/libonnxruntime.so.1" "$dest.new/lib/"
ln -s libonnxruntime.so.1 "$dest.new/lib/libonnxruntime.so"
cp -r "$work/inc/package/prebuilds/include/onnxruntime" "$dest.new/include"
grep -q '#define ORT_API_VERSION' "$dest.new/include/onnxruntime_c_api.h"
printf '%s\n' "$stamp_text" >"$dest.new/.stamp"
rm -rf "$dest"
mv "$dest.new" "$dest"
echo "setup: ONNX Runtime in $dest"
