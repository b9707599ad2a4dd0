#!/usr/bin/python3
"""Builds the thirteen built-in font files of the text engine.

Each kind has one family at one weight, cut into the three subsets the engine tries in order
(Latin, Latin Extended, Cyrillic); a small face of keyboard symbols is shared by all kinds.
Web fonts from the npm packages are merged per family, converted to TrueType and subset here.

usage: build_fonts.py <node_modules folder> <output folder>
"""
import sys
from pathlib import Path

from fontTools.merge import Merger
from fontTools.subset import Options, Subsetter
from fontTools.ttLib import TTFont


def ranges(*spans):
    out = []
    for span in spans:
        lo, hi = span if isinstance(span, tuple) else (span, span)
        out.extend(range(lo, hi + 1))
    return out


SUBSETS = {
    "latin": ranges((0x20, 0x7E), (0xA0, 0xFF), (0x2013, 0x2014), (0x2018, 0x201E), 0x2022,
                    0x2026, (0x2032, 0x2037), (0x2039, 0x203A), 0x2044, 0x20AC, 0x2122, 0x2191,
                    0x2193, 0x2212, (0x300, 0x301), (0x303, 0x304), (0x308, 0x309), 0x323),
    "latin-ext": ranges((0x100, 0x24F), (0x1E00, 0x1EFF), (0x20A0, 0x20BF)),
    "cyrillic": ranges((0x400, 0x45F), (0x490, 0x491), (0x4B0, 0x4B1), 0x2116),
}
KEYBOARD_SYMBOLS = ranges((0x2190, 0x2193), 0x2196, 0x2198, 0x21B5, (0x21DE, 0x21DF), 0x21E5,
                          0x21E7, 0x21EA, 0x2303, 0x2318, (0x2325, 0x2326), 0x232B, 0x238B,
                          0x23CE, 0x2423)

# The web packages cut each family into their own subsets; these are the pieces that together
# hold every character of the three subsets above.
WEB_PIECES = ["latin", "latin-ext", "vietnamese", "cyrillic", "cyrillic-ext"]
KINDS = [
    ("sans", "npm", "@fontsource/inter", "inter", 600),
    ("serif", "npm", "@fontsource/source-serif-4", "source-serif-4", 600),
    ("mono", "debian", "/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-SemiBold.ttf", None, 600),
    ("heavy", "npm", "@fontsource/montserrat", "montserrat", 800),
]
KEYBOARD_SOURCE = "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf"


def merged_web_font(modules: Path, package: str, stem: str, weight: int, work: Path) -> Path:
    pieces = []
    for piece in WEB_PIECES:
        src = modules / package / "files" / f"{stem}-{piece}-{weight}-normal.woff2"
        if not src.exists():
            continue
        font = TTFont(src, recalcTimestamp=False)
        font.flavor = None
        out = work / f"{stem}-{piece}.ttf"
        font.save(out)
        pieces.append(str(out))
    if not pieces:
        sys.exit(f"build_fonts: no web font files for {package}")
    merged = work / f"{stem}-merged.ttf"
    font = Merger().merge(pieces)
    # Merging stamps the time of the run; keep the dates of the published files instead.
    first = TTFont(pieces[0])
    font["head"].created = first["head"].created
    font["head"].modified = first["head"].modified
    font.recalcTimestamp = False
    font.save(merged)
    return merged


def subset(source: Path, codepoints, out: Path):
    options = Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.flavor = None
    font = TTFont(source, recalcTimestamp=False)  # same bytes on every machine and run
    subsetter = Subsetter(options)
    subsetter.populate(unicodes=codepoints)
    subsetter.subset(font)
    font.save(out)


def main():
    modules, out_dir = Path(sys.argv[1]), Path(sys.argv[2])
    work = out_dir / "work"
    work.mkdir(parents=True, exist_ok=True)
    for kind, origin, where, stem, weight in KINDS:
        source = Path(where) if origin == "debian" else merged_web_font(modules, where, stem, weight, work)
        for name, codepoints in SUBSETS.items():
            subset(source, codepoints, out_dir / f"{kind}-{name}.ttf")
    subset(Path(KEYBOARD_SOURCE), KEYBOARD_SYMBOLS, out_dir / "keyboard-symbols.otf")


if __name__ == "__main__":
    main()
