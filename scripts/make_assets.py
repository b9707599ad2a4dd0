#!/usr/bin/env python3
"""Makes the files of assets/ that the program ships: background pictures (gradients and a
picture of waves, drawn by ffmpeg's sources and filters), background-audio tracks (chords of sine
tones) and colour lookup tables (.cube, computed from the definitions below).

Run from anywhere: python3 scripts/make_assets.py. The outputs are committed; rerun after a
change here. Needs ffmpeg on PATH."""

import math
import pathlib
import subprocess

ASSETS = pathlib.Path(__file__).resolve().parent.parent / "assets"
W, H = 1920, 1080

# group/file -> ffmpeg video source (one frame is taken)
BACKGROUNDS = {
    "macOS/san-francisco-dark.jpg": f"gradients=s={W}x{H}:c0=0x111827:c1=0x312e81:c2=0x1e1b4b:nb_colors=3:x0=0:y0=0:x1={W}:y1={H}:seed=1:d=1",
    "macOS/san-francisco-light.jpg": f"gradients=s={W}x{H}:c0=0xe0e7ff:c1=0xfbcfe8:c2=0xfef3c7:nb_colors=3:x0=0:y0={H}:x1={W}:y1=0:seed=1:d=1",
    "Neon/dracula.jpg": f"gradients=s={W}x{H}:c0=0x282a36:c1=0x6d28d9:c2=0xdb2777:nb_colors=3:x0=0:y0=0:x1={W}:y1={H}:seed=1:d=1",
    "Neon/lagoon.jpg": f"gradients=s={W}x{H}:c0=0x042f2e:c1=0x0d9488:c2=0x22d3ee:nb_colors=3:x0={W}:y0=0:x1=0:y1={H}:seed=1:d=1",
    # Soft interfering waves, each channel its own.
    "Abstract/waves.jpg": (f"color=c=black:s={W}x{H}:d=1,format=rgb24,"
                           "geq=r='30+60*(1+sin(X/260+Y/400))/2':g='20+50*(1+sin(Y/210-X/700))/2'"
                           ":b='90+110*(1+cos((X+Y)/520))/2'"),
}

# group/file -> (chord frequencies in Hz, seconds)
AUDIO = {
    "Ambient/Soft Pad.m4a": ([220.0, 277.18, 329.63, 440.0], 20),
    "Ambient/Bright Morning.m4a": ([261.63, 329.63, 392.0, 523.25], 20),
}

LUT_SIZE = 17


def lut_warm(r, g, b):
    return r * 1.06 + 0.02, g * 1.01, b * 0.90


def lut_cool(r, g, b):
    return r * 0.92, g * 1.0, b * 1.07 + 0.02


def lut_film(r, g, b):
    # A soft S-curve with lifted blacks and slightly teal shadows.
    def s(v):
        return 0.04 + 0.92 * (3 * v * v - 2 * v * v * v)
    shadow = 1 - (r + g + b) / 3
    return s(r), s(g) + 0.015 * shadow, s(b) + 0.03 * shadow


def lut_mono(r, g, b):
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    return y, y, y


LUTS = {"Warm.cube": lut_warm, "Cool.cube": lut_cool, "Film.cube": lut_film, "Mono.cube": lut_mono}


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", *args], check=True)


def make_backgrounds():
    for name, source in BACKGROUNDS.items():
        out = ASSETS / "backgrounds" / name
        out.parent.mkdir(parents=True, exist_ok=True)
        ffmpeg("-f", "lavfi", "-i", source, "-frames:v", "1", "-q:v", "3", str(out))


def make_audio():
    for name, (chord, seconds) in AUDIO.items():
        out = ASSETS / "background-audio" / name
        out.parent.mkdir(parents=True, exist_ok=True)
        inputs = []
        for f in chord:
            inputs += ["-f", "lavfi", "-i", f"sine=frequency={f}:duration={seconds}:sample_rate=44100"]
        mix = (f"amix=inputs={len(chord)}:normalize=1,tremolo=f=0.25:d=0.3,"
               f"afade=t=in:d=2,afade=t=out:st={seconds - 3}:d=3,volume=0.6")
        ffmpeg(*inputs, "-filter_complex", mix, "-ac", "2", "-c:a", "aac", "-b:a", "64k", str(out))


def make_luts():
    folder = ASSETS / "luts"
    folder.mkdir(parents=True, exist_ok=True)
    n = LUT_SIZE
    for name, fn in LUTS.items():
        lines = [f'TITLE "{name[:-5]}"', f"LUT_3D_SIZE {n}", "DOMAIN_MIN 0.0 0.0 0.0", "DOMAIN_MAX 1.0 1.0 1.0"]
        for bi in range(n):  # red changes fastest
            for gi in range(n):
                for ri in range(n):
                    out = fn(ri / (n - 1), gi / (n - 1), bi / (n - 1))
                    lines.append(" ".join(f"{min(1.0, max(0.0, v)):.6f}" for v in out))
        (folder / name).write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    make_backgrounds()
    make_audio()
    make_luts()
