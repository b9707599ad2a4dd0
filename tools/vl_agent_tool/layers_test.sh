#!/usr/bin/env bash
# vl-agent-tool's layer and chapter tools on a package made from a real recording (vl-record-demo
# under an X server of its own, then vl-new-project): a title, a chapter and the TikTok format
# saved, get_chapters listing the chapter, vl-frame drawing a 9:16 frame, and an unknown platform
# exiting 1 with its message and leaving project.json byte for byte as it was.
set -euo pipefail
tool=$1
made=$2
frame=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/demo_package.sh"
demo_package "$made" "$work"

out=$("$tool" "$package" add_title '{"content":"Big *news*","start_ms":500,"duration_ms":2000,"position":{"x":0.5,"y":0.97}}' --save)
echo "add_title: $out"
[[ $(sed -n 2p <<<"$out") == 'Title "Big news" 0:00.5 – 0:02.5' ]] || fail "add_title printed: $out"
out=$("$tool" "$package" add_chapter '{"start_ms":0,"title":" Intro "}' --save)
echo "add_chapter: $out"
[[ $(sed -n 2p <<<"$out") == 'Chapter “Intro” at 0:00.0' ]] || fail "add_chapter printed: $out"
out=$("$tool" "$package" set_format '{"platform":"tiktok"}' --save)
echo "set_format: $out"
[[ $(sed -n 2p <<<"$out") == "Format: TikTok (1080×1920, safe area kept)" ]] || fail "set_format printed: $out"

"$tool" "$package" get_chapters '{}' | head -1 | python3 -c '
import json, sys
reply = json.load(sys.stdin)
chapters = reply["chapters"]
assert [(c["title"], c["start_ms"]) for c in chapters] == [("Intro", 0.0)], chapters
print("get_chapters:", chapters[0]["id"], chapters[0]["title"])
' || fail "get_chapters does not list the chapter"
python3 - "$package/project.json" <<'PY' || fail "the saved project lacks the format or the moved title"
import json, sys
project = json.load(open(sys.argv[1]))["json"]
output = project["config"]["output"]
assert output["vlFormat"] == "tiktok" and output["aspectRatio"] == 0.5625, output
titles = [c for t in project["scenes"][0]["vlTracks"] for c in t["clips"] if "text" in c]
assert len(titles) == 1 and titles[0]["text"]["position01"]["y"] <= 0.75, titles
print("stored: vlFormat tiktok, title y", titles[0]["text"]["position01"]["y"])
PY

out=$("$frame" "$package" 1500 "$work/frame.png" --height 640)
echo "vl-frame: $out"
python3 - "$work/frame.png" <<'PY' || fail "the frame is not 9:16"
import struct, sys
header = open(sys.argv[1], "rb").read(24)
width, height = struct.unpack(">II", header[16:24])
assert (width, height) == (360, 640), (width, height)
print("frame: %dx%d" % (width, height))
PY

cp "$package/project.json" "$work/kept.json"
status=0
err=$("$tool" "$package" set_format '{"platform":"youtube"}' --save 2>&1 >/dev/null) || status=$?
echo "set_format youtube: exit $status: $err"
[[ $status == 1 ]] || fail "an unknown platform exited $status"
[[ $err == "unknown platform youtube: tiktok, reels, shorts or none" ]] || fail "an unknown platform said: $err"
cmp -s "$package/project.json" "$work/kept.json" || fail "a refused format changed project.json"
echo ok
