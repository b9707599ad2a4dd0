#pragma once
// The faces the text engine draws with: four built-in typefaces linked into the program, and,
// for characters none of them covers, a face found among the fonts installed on the system.
// Everything here is created on first use and kept for the life of the process, so a Face may
// be held by reference for ever.
#include <array>
#include <cstdint>
#include <span>

struct hb_font_t;

namespace vl_render::text {

enum class FontKind : std::uint8_t { Sans = 0, Serif = 1, Mono = 2, Heavy = 3 };

// One parsed face, shared by reference and never copied. Immutable after parsing, so it is
// used from any thread without locking.
struct Face {
  hb_font_t* font = nullptr;  // shaper tables; also the source of outlines and the cmap
  std::span<const std::uint8_t> data;  // the whole font file, alive for the process
  std::uint32_t index = 0;             // face index within the file
  std::int32_t units_per_em = 0;       // as the font reader reports them
  std::int32_t ascender = 0;
  std::int32_t descender = 0;
  std::int32_t space_advance = 0;      // horizontal advance of U+0020 (of glyph 0 without one)
  // covers() of U+0000 to U+04FF (Latin, Greek and Cyrillic), one bit each, read once at
  // parsing: shaping asks it of every character.
  static constexpr char32_t kCoverageBitsEnd = 0x500;
  std::array<std::uint64_t, kCoverageBitsEnd / 64> low_coverage{};

  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  // True when the character map gives a glyph other than 0 for `c`.
  bool covers(char32_t c) const;
  std::int32_t line_units() const { return ascender - descender; }
};

// What shaping and measuring work on: faces, primary first, at a size in pixels (the distance
// from the primary face's ascender to its descender).
struct FontSet {
  std::span<const Face* const> faces;
  float size_x = 0;
  float size_y = 0;

  static FontSet at(std::span<const Face* const> faces, float size) { return {faces, size, size}; }
  const Face& primary() const { return *faces.front(); }
};

// The faces of a kind: its Latin, Latin Extended and Cyrillic subsets, then the shared
// keyboard-symbol face. Empty when none of them parses (no text of that kind can be drawn).
std::span<const Face* const> font_set(FontKind kind);

// The installed face that covers `c`, or null. Each character is searched once per process;
// the answer, a miss included, is remembered.
const Face* fallback_face(char32_t c);

}  // namespace vl_render::text
