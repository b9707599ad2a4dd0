#!/usr/bin/env bash
# A short recording of the test tone devices (the microphone's 440 Hz sine, the speakers' 660 Hz
# one as the system audio), paused once so each holds two files, made into a project and played
# through the playback engine: the written sound must hold the microphone's tone, loud and
# steady, last as asked, and have the export's DC level and no more clipping than it.
set -euo pipefail
play=$1
work=$2
record=$3
new_project=$4
frame=$5
rm -rf "$work"
mkdir -p "$work"

source "$(dirname "$0")/../vl_record_demo/own_display.sh"
own_display 640x360

VL_AUDIO=synthetic "$record" "$work/recording" >"$work/record.log"
package=$("$new_project" "$work/recording" "$work/projects")
"$play" "$package" "$work/out.wav" --from 500 --seconds 2
"$frame" --export "$package" "$work/export.mp4" --height 180 --fps 10 >"$work/export.log"
ffmpeg -v error -i "$work/export.mp4" -vn -ss 0.5 -t 2 -c:a pcm_f32le -y "$work/export.wav"

python3 - "$work/out.wav" "$work/export.wav" <<'PY'
import math, struct, sys, wave
def float_left(path):
    b = open(path, "rb").read()
    at = b.find(b"data")
    size = struct.unpack("<I", b[at + 4:at + 8])[0]
    return struct.unpack("<%df" % (size // 4), b[at + 8:at + 8 + size])[0::2]
w = wave.open(sys.argv[1])
assert (w.getframerate(), w.getnchannels(), w.getsampwidth()) == (48000, 2, 2), w.getparams()
frames = w.readframes(w.getnframes())
left = [v / 32768 for v in struct.unpack("<%dh" % (len(frames) // 2), frames)[0::2]]
print("seconds", len(left) / 48000)
assert abs(len(left) - 96000) <= 480, len(left)
def level(hz, part):
    re = sum(v * math.cos(2 * math.pi * hz * i / 48000) for i, v in enumerate(part))
    im = sum(v * math.sin(2 * math.pi * hz * i / 48000) for i, v in enumerate(part))
    return 2 * math.hypot(re, im) / len(part)
for start in (0, 48000):
    part = left[start:start + 24000]
    tone, off = level(440, part), level(1000, part)
    print("at %.1f s: 440 Hz %.4f, 1000 Hz %.4f" % (start / 48000, tone, off))
    assert tone > 0.02 and tone > 20 * off, (tone, off)
# The export's mix of the same stretch: the same DC level (about none), and clipping only where
# its sum clips too (the tones add up past full scale at some of their common peaks).
exported = float_left(sys.argv[2])
def dc(part): return sum(part) / len(part)
def clipped(part): return sum(1 for v in part if abs(v) >= 0.999) / len(part)
print("DC played %.5f exported %.5f; clipped played %.4f exported %.4f; peak played %.3f exported %.3f" % (
    dc(left), dc(exported), clipped(left), clipped(exported), max(map(abs, left)), max(map(abs, exported))))
assert abs(dc(left)) < 0.01 and abs(dc(left) - dc(exported)) < 0.01, (dc(left), dc(exported))
assert clipped(left) <= clipped(exported) + 0.01, (clipped(left), clipped(exported))
PY
