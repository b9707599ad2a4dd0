#!/usr/bin/env bash
# vl-agent-tool --host on a package made from a real recording (vl-record-demo under an X server
# of its own, then vl-new-project): two stills 768 pixels wide, motion spans from 0, the
# options and an SVG picture; a missing package, a time past the end and an unreadable SVG each
# exit 1 with one line on standard error and leave the package as it was.
set -euo pipefail
tool=$1
made=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/demo_package.sh"
demo_package "$made" "$work"
# The user's folders of this test alone: no presets, favourites or voices of whoever runs it.
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"

"$tool" --host "$package" frames 0 1000 "$work/stills" >"$work/frames.txt"
cat "$work/frames.txt"
[[ $(wc -l <"$work/frames.txt") == 2 ]] || fail "frames printed: $(cat "$work/frames.txt")"
for still in "$work/stills/still-0.jpg" "$work/stills/still-1000.jpg"; do
  size=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width -of csv=p=0 "$still")
  echo "$still: $size"
  [[ $size == "mjpeg,768" ]] || fail "$still is $size"
done

motion=$("$tool" --host "$package" motion)
echo "motion: $motion"
python3 -c '
import json, sys
spans = json.loads(sys.argv[1])
assert spans and spans[0]["start_ms"] == 0, spans
assert all(a["end_ms"] == b["start_ms"] for a, b in zip(spans, spans[1:])), spans
assert all(s["level"] in (0, 1, 2) and list(s) == ["start_ms", "end_ms", "level"] for s in spans), spans
' "$motion" || fail "motion spans"

"$tool" --host "$package" options | python3 -c '
import json, sys
o = json.load(sys.stdin)
assert list(o)[0] == "wallpapers" and list(o)[-1] == "hasTranscript", list(o)
assert o["recordedAudio"] == ["microphone", "systemAudio"], o["recordedAudio"]
print("options: %d keys, recordedAudio %s" % (len(o), o["recordedAudio"]))
' || fail "options"

printf '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50"><rect width="100" height="50" fill="red"/></svg>' \
  >"$work/card.svg"
item=$("$tool" --host "$package" svg "$work/card.svg")
echo "svg: $item"
python3 -c '
import json, sys, os
item = json.loads(sys.argv[1])
assert item["kind"] == "image", item
assert os.path.isfile(os.path.join(sys.argv[2], item["path"])), item
' "$item" "$package" || fail "svg item"

# Bad input: one line on standard error, exit 1, nothing in the package changed.
printf 'not svg <' >"$work/bad.svg"
snapshot() { (cd "$package" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
snapshot >"$work/before.txt"
check_refused() {
  local what=$1 want=$2
  shift 2
  local status=0 err
  err=$("$tool" --host "$@" 2>&1 >/dev/null) || status=$?
  echo "$what: exit $status: $err"
  [[ $status == 1 ]] || fail "$what exited $status"
  [[ $(wc -l <<<"$err") == 1 ]] || fail "$what printed more than one line"
  [[ $err == $want ]] || fail "$what said: $err"
}
check_refused "missing package" "$work/none.vorelle: *" "$work/none.vorelle" options
check_refused "time past the end" "no frame at 600.0 s" "$package" frames 0 600000 "$work/late"
[[ ! -e $work/late ]] || fail "a refused frames call wrote stills"
check_refused "unreadable SVG" "that is not SVG that can be drawn: *" "$package" svg "$work/bad.svg"
check_refused "missing SVG file" "could not read $work/none.svg" "$package" svg "$work/none.svg"
check_refused "bad time" "not a time in milliseconds: soon" "$package" frames soon "$work/late"
snapshot >"$work/after.txt"
cmp -s "$work/before.txt" "$work/after.txt" || fail "a refused call changed the package"
echo ok
