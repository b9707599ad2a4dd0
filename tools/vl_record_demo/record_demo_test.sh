#!/usr/bin/env bash
# vl-record-demo under an X server of its own: the folder's metadata must say "complete" with
# two sessions, and every video and audio file of both sessions must read with ffprobe. Then
# the recording becomes a project whose frames, in each session, show the red screen.
set -euo pipefail
tool=$1
work=$2
new_project=$3
frame=$4
rm -rf "$work"
mkdir -p "$work"
folder="$work/recording"

source "$(dirname "$0")/own_display.sh"
own_display 1280x720 +extension RANDR

xsetroot -solid "#ff0000"
# Some input to record while the demo runs.
(for i in $(seq 1 20); do xdotool mousemove $((i * 30)) $((i * 20)) 2>/dev/null || true; sleep 0.2; done) &
# The test's own sound devices (a tone for the microphone and the system audio): the machine
# may have no sound server.
VL_AUDIO=synthetic "$tool" "$folder"

status=0
python3 - "$folder" <<'PY' || status=1
import json, sys
m = json.load(open(sys.argv[1] + "/metadata.json"))
assert m["state"] == "complete", m["state"]
assert len(m["sessions"]) == 2, m["sessions"]
kinds = sorted(r["type"] for r in m["recorders"])
assert kinds == ["camera", "cursor", "display", "input", "microphone", "systemAudio"], kinds
PY

for s in 0 1; do
  for file in "channel-1-display-$s.m3u8" "channel-4-camera-$s.m3u8" "channel-2-microphone-$s.m4a" \
              "channel-3-systemAudio-$s.m4a"; do
    path="$folder/$file"
    codec=$(ffprobe -v error -select_streams 0 -show_entries stream=codec_name -of csv=p=0 "$path" | head -n 1 || true)
    duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$path" || true)
    echo "$file: ${codec:-unreadable} ${duration}s"
    [ -n "$codec" ] || status=1
  done
  for events in keystrokes mouseclicks mousemoves; do
    python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$folder/$events-$s.json" || {
      echo "$events-$s.json does not read"; status=1; }
  done
done
[ -s "$folder/cursors.json" ] || { echo "no cursors.json"; status=1; }

# One time in each session, inside what its display video holds: the video starts after the
# session does (ffmpeg starts late, by more than a second on a loaded machine).
video_ms() {
  local playlist
  playlist=$(ls "$folder"/*-display-"$1".m3u8 | head -1)
  ffprobe -v error -show_entries format=duration -of csv=p=0 "$playlist" | python3 -c 'import sys; print(float(sys.stdin.read()) * 1000)'
}
times=$(python3 -c 'import json,sys; s=json.load(open(sys.argv[1]))["sessions"]; a,b=s[0]["durationMs"],s[1]["durationMs"]; va,vb=float(sys.argv[2]),float(sys.argv[3]); print(min(a,va)/2, a+min(b,vb)/4)' "$folder/metadata.json" "$(video_ms 0)" "$(video_ms 1)")
package=$("$new_project" "$folder" "$work/projects")
echo "package: $package"
for t in $times; do
  png="$work/frame-$t.png"
  "$frame" "$package" "$t" "$png" --height 360
  # A pixel of the screen away from the cursor (middle) and the camera (bottom right).
  rgb=$(ffmpeg -v error -i "$png" -vf "crop=1:1:iw/4:ih/4" -f rawvideo -pix_fmt rgb24 - | od -An -tu1 | xargs)
  echo "frame at $t ms: screen pixel $rgb"
  read -r r g b <<<"$rgb"
  [ "${r:-0}" -gt 180 ] && [ "${g:-255}" -lt 70 ] && [ "${b:-255}" -lt 70 ] || { echo "not the red screen"; status=1; }
done
exit $status
