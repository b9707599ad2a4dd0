#include "widgets/theme.h"

namespace vorelle::widgets::theme {
namespace {

constexpr Rgba hex(std::uint32_t rgba) {
  return {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
          static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
}

constexpr Palette make(std::array<std::uint32_t, kPaletteSize> c, bool dark) {
  Palette p;
  for (std::size_t i = 0; i < kPaletteSize; ++i) p.colors[i] = hex(c[i]);
  p.dark = dark ? 1 : 0;
  return p;
}

// Entries: 0 window, 1 panel, 2 raised, 3 hover, 4 border, 5 text, 6 muted, 7 faint, 8 accent,
// 9 accent hover, 10 second accent, 11 second accent hover, 12 text on accent, 13-20 and 22-23
// item colours (18 the light one, 20 orange), 21 inset background (the timeline's effect lanes),
// 24 danger, 25 success, 26 warning, 27 overlay fill, 28 overlay stroke, 29 inverse, 30 inverse
// hover background, 31 inverse hover, 32 shadow.
// Item colours (8-11, 13-20, 25) are opaque: the lanes paint them at a fraction of their
// opacity over the lane's background, so a translucent or near-background entry would vanish
// there. The light palettes' light item is therefore a darker tone than their backgrounds.
}  // namespace

const Palette VORELLE_DARK = make(
    {0x15161AFF, 0x1C1D22FF, 0x25262DFF, 0x2F313AFF, 0x34363FFF, 0xECEDF1FF, 0xA3A6B2FF, 0x6C6F7CFF, 0x6D5DF5FF,
     0x8273FFFF, 0x5E8BF0FF, 0x86A8F7FF, 0xFFFFFFFF, 0x4FA3F7FF, 0x3CCB8CFF, 0xF2C14EFF, 0xE86BA8FF, 0x9B7BF2FF,
     0xD9DCE6FF, 0x47C9D1FF, 0xF08A3CFF, 0x111216FF, 0xC9925AFF, 0x8E97A8FF, 0xF0524FFF, 0x39C27AFF, 0xF2B33DFF,
     0x15161AE6, 0xFFFFFF1F, 0xE4E6EEFF, 0xFFFFFF1A, 0xFFFFFFFF, 0x00000078},
    true);

const Palette VORELLE_LIGHT = make(
    {0xF6F6F8FF, 0xFFFFFFFF, 0xEEEEF2FF, 0xE4E4EAFF, 0xD9DAE1FF, 0x1B1C22FF, 0x5E6170FF, 0x9497A4FF, 0x5B4BE8FF,
     0x6E5FF5FF, 0x3D6FD9FF, 0x2856BFFF, 0xFFFFFFFF, 0x2F86E0FF, 0x1FA56CFF, 0xD9A21FFF, 0xD44C90FF, 0x7E5BE0FF,
     0x6A48D0FF, 0x1CA7B0FF, 0xE0741FFF, 0xEDEDF1FF, 0xA8733FFF, 0x6F7889FF, 0xD93A37FF, 0x1FA363FF, 0xD99A1FFF,
     0xFFFFFFEB, 0x0000001F, 0x2A2B33FF, 0x00000012, 0x000000FF, 0x00000032},
    false);

const Palette CATPPUCCIN_MOCHA = make(
    {0x1E1E2EFF, 0x181825FF, 0x313244FF, 0x45475AFF, 0x45475AFF, 0xCDD6F4FF, 0xA6ADC8FF, 0x7F849CFF, 0xCBA6F7FF,
     0xB4BEFEFF, 0x89B4FAFF, 0xB4BEFEFF, 0x11111BFF, 0x89B4FAFF, 0xA6E3A1FF, 0xF9E2AFFF, 0xF5C2E7FF, 0xCBA6F7FF,
     0xBAC2DEFF, 0x94E2D5FF, 0xFAB387FF, 0x11111BFF, 0xF2CDCDFF, 0x9399B2FF, 0xF38BA8FF, 0xA6E3A1FF, 0xF9E2AFFF,
     0x1E1E2EE6, 0xCDD6F41F, 0xCDD6F4FF, 0xCDD6F41A, 0xFFFFFFFF, 0x00000078},
    true);

const Palette SOLARIZED_LIGHT = make(
    {0xFDF6E3FF, 0xEEE8D5FF, 0xF5EFDCFF, 0xE6DFC8FF, 0xD9D2BCFF, 0x586E75FF, 0x657B83FF, 0x93A1A1FF, 0x268BD2FF,
     0x2AA1E8FF, 0x268BD2FF, 0x1A6FAEFF, 0xFDF6E3FF, 0x268BD2FF, 0x859900FF, 0xB58900FF, 0xD33682FF, 0x6C71C4FF,
     0x5458B0FF, 0x2AA198FF, 0xCB4B16FF, 0xEAE3CFFF, 0xB58900FF, 0x839496FF, 0xDC322FFF, 0x859900FF, 0xB58900FF,
     0xFDF6E3EB, 0x586E7526, 0x073642FF, 0x07364214, 0x002B36FF, 0x00000032},
    false);

const Palette OSAKA_JADE = make(
    {0x111C18FF, 0x16231EFF, 0x1E2F28FF, 0x273C34FF, 0x2C433AFF, 0xD6E8DFFF, 0x9DB8ACFF, 0x678A7BFF, 0x2DD5B7FF,
     0x5AE6CDFF, 0x3FB6A0FF, 0x5AE6CDFF, 0x0B1411FF, 0x549E6AFF, 0x63D68BFF, 0xE5C736FF, 0xD2689CFF, 0x8D83E0FF,
     0xC1D9CEFF, 0x2DD5B7FF, 0xDB9F52FF, 0x0C1512FF, 0xC5A47AFF, 0x7A968AFF, 0xFF5345FF, 0x3FC989FF, 0xE5C736FF,
     0x111C18E6, 0xD6E8DF1F, 0xD6E8DFFF, 0xD6E8DF1A, 0xFFFFFFFF, 0x00000078},
    true);

PaletteSlot DARK_PALETTE{VORELLE_DARK};
PaletteSlot LIGHT_PALETTE{VORELLE_LIGHT};
PaletteSlot ACTIVE_PALETTE{VORELLE_DARK};

}  // namespace vorelle::widgets::theme
