#!/usr/bin/env bash
# A short recording of the test tone devices (the microphone's 440 Hz sine, the speakers' 660 Hz
# one as the system audio) made into a project and played through the playback engine: the
# written sound must hold the microphone's tone, loud and steady, and last as asked.
set -euo pipefail
play=$1
work=$2
record=$3
new_project=$4
rm -rf "$work"
mkdir -p "$work"

exec 3< <(Xvfb -displayfd 1 -screen 0 640x360x24 -nolisten tcp -noreset 2>/dev/null)
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
read -r number <&3
export DISPLAY=":$number"

VL_AUDIO=synthetic "$record" "$work/recording" >"$work/record.log"
package=$("$new_project" "$work/recording" "$work/projects")
"$play" "$package" "$work/out.wav" --from 500 --seconds 2

python3 - "$work/out.wav" <<'PY'
import math, struct, sys, wave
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
PY
