#!/usr/bin/env bash
# A frame drawn while the disk of the shader cache is full: the program draws it, its new
# shaders only not cached. The driver's default cache would take the full disk as SIGBUS on its
# mapped index (a sparse file, as the driver makes it), which must not end the program.
# Usage: full_disk_test.sh VL_RENDER_DEMO WORK_DIR (mounts a tmpfs there: needs root)
set -euo pipefail
demo=$1 work=$2
mkdir -p "$work"
disk="$work/disk"
mkdir -p "$disk"
mountpoint -q "$disk" && umount -l "$disk"
mount -t tmpfs -o size=4m tmpfs "$disk"
trap 'umount -l "$disk"' EXIT
mkdir -p "$disk/mesa_shader_cache"
truncate -s 1310728 "$disk/mesa_shader_cache/index"
dd if=/dev/zero of="$disk/fill" bs=64k 2>/dev/null || true
status=0
env -u MESA_DISK_CACHE_DATABASE -u MESA_SHADER_CACHE_DISABLE MESA_SHADER_CACHE_DIR="$disk" \
  "$demo" "$work/frame.png" || status=$?
if [ "$status" -ne 0 ]; then
  echo "drawing on a full disk ended the program with status $status" >&2
  exit 1
fi
[ -s "$work/frame.png" ] || { echo "no frame was written" >&2; exit 1; }
echo "drawn on a full disk"
