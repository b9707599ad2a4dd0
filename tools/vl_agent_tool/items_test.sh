#!/usr/bin/env bash
# vl-agent-tool's item tools on a package made from a real recording (vl-record-demo under an X
# server of its own, synthetic sound, then vl-new-project): a saved blur mask and detached audio
# show in get_project, with the mask's area in the recording's pixels, and an overlapping second
# mask exits 1 with the overlap message and leaves project.json byte for byte as it was.
set -euo pipefail
tool=$1
made=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/demo_package.sh"
demo_package "$made" "$work"

out=$("$tool" "$package" add_mask '{"start_ms":500,"end_ms":2500,"areas":[{"x":0.1,"y":0.1,"width":0.3,"height":0.2}]}' --save)
echo "add_mask: $out"
[[ $(sed -n 2p <<<"$out") == "Blur 0:00.5 – 0:02.5" ]] || fail "add_mask printed: $out"
out=$("$tool" "$package" set_audio_detached '{"detached":true}' --save)
echo "set_audio_detached: $out"
[[ $(sed -n 2p <<<"$out") == "Detached the audio" ]] || fail "set_audio_detached printed: $out"

"$tool" "$package" get_project '{}' | head -1 | python3 -c '
import json, sys
p = json.load(sys.stdin)
masks, audio = p["masks"], p["audio"]
assert len(masks) == 1 and masks[0]["kind"] == "blur", masks
assert (masks[0]["startMs"], masks[0]["endMs"]) == (500.0, 2500.0), masks
assert audio["detached"] is True, audio
assert sorted(c["track"] for c in audio["audioClips"]) == ["microphone", "systemAudio"], audio["audioClips"]
print("get_project: one blur mask %s, detached audio with %d clips" % (masks[0]["id"], len(audio["audioClips"])))
' || fail "get_project does not show the mask and the detached audio"
python3 - "$package/project.json" <<'PY' || fail "the stored mask is not in the recording's pixels"
import json, sys
project = json.load(open(sys.argv[1]))["json"]
bounds = project["scenes"][0]["masks"][0]["bounds"]
assert bounds == [{"x": 128, "y": 72, "width": 384, "height": 144}], bounds  # of 1280 x 720
print("stored bounds:", bounds)
PY

cp "$package/project.json" "$work/kept.json"
status=0
err=$("$tool" "$package" add_mask '{"start_ms":2000,"end_ms":3000,"areas":[{"x":0,"y":0,"width":1,"height":1}]}' \
      --save 2>&1 >/dev/null) || status=$?
echo "overlapping add_mask: exit $status: $err"
[[ $status == 1 ]] || fail "an overlapping mask exited $status"
[[ $err == "this overlaps mask "*" (0:00.5 – 0:02.5); masks cannot overlap, so change or remove that one first" ]] \
  || fail "an overlapping mask said: $err"
cmp -s "$package/project.json" "$work/kept.json" || fail "a refused mask changed project.json"
echo ok
