/*
 * Turns font bytes into a Face that shaping can share. FreeType goes first and supplies the
 * vertical metrics, rejecting data it cannot open or scale; HarfBuzz then builds the font kept in
 * the Face. A bit table of the low code points is filled before the Face is returned, so that
 * coverage queries there need no font lookup. The bytes are referenced, not copied, and must
 * outlive the Face.
 */
#include "text/face_parser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <mutex>

namespace vl_render::text {
namespace {

struct FontReaderMetrics {
  std::int32_t units_per_em;
  std::int32_t ascender;
  std::int32_t descender;
};

// FreeType reads the metrics; its library object is not thread-safe, so face creation is
// serialised. Nothing else of FreeType is kept after parsing.
bool read_metrics(std::span<const std::uint8_t> data, std::uint32_t index, FontReaderMetrics& out) {
  static std::mutex lock;
  static FT_Library library = nullptr;
  std::lock_guard guard(lock);
  // A failed start leaves the pointer null, so the next call tries again.
  if (!library && FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    return false;
  }
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()),
                         static_cast<FT_Long>(index), &face) != 0) {
    return false;
  }
  // Bitmap-only fonts fail here; the fields are read before the face is released.
  const bool scalable = FT_IS_SCALABLE(face) && face->units_per_EM > 0;
  out = {face->units_per_EM, face->ascender, face->descender};
  FT_Done_Face(face);
  return scalable;
}

// Glyph 0 is the missing-glyph shape, so it counts as not covered.
bool maps_to_a_glyph(hb_font_t* font, char32_t c) {
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(font, c, &glyph) && glyph != 0;
}

}  // namespace

bool Face::covers(char32_t c) const {
  // 64 code points share a word: 'A' (65) is bit 1 of word 1.
  if (c < kCoverageBitsEnd) return (low_coverage[c / 64] >> (c % 64)) & 1;
  return maps_to_a_glyph(font, c);
}

const Face* parse_face(std::span<const std::uint8_t> data, std::uint32_t index) {
  if (data.empty()) return nullptr;
  FontReaderMetrics metrics{};
  if (!read_metrics(data, index, metrics)) return nullptr;

  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data.data()),
                                   static_cast<unsigned>(data.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* hb_face = hb_face_create(blob, index);
  // The face holds its own reference to the blob, as the font does to the face below.
  hb_blob_destroy(blob);
  // HarfBuzz returns an empty face rather than null on bad data, so the glyph count is what
  // reveals failure.
  if (hb_face_get_glyph_count(hb_face) == 0) {
    hb_face_destroy(hb_face);
    return nullptr;
  }
  hb_font_t* font = hb_font_create(hb_face);
  hb_face_destroy(hb_face);
  hb_font_make_immutable(font);

  auto* face = new Face();  // lives for the process: callers hold it by reference for ever
  face->font = font;
  face->data = data;
  face->index = index;
  face->units_per_em = metrics.units_per_em;
  face->ascender = metrics.ascender;
  face->descender = metrics.descender;
  hb_codepoint_t space = 0;
  // Without a space glyph the advance of glyph 0 is used.
  if (!hb_font_get_nominal_glyph(font, U' ', &space)) space = 0;
  face->space_advance = hb_font_get_glyph_h_advance(font, space);
  for (char32_t c = 0; c < Face::kCoverageBitsEnd; ++c) {
    if (maps_to_a_glyph(font, c)) face->low_coverage[c / 64] |= std::uint64_t{1} << (c % 64);
  }
  return face;
}

// Only for a face nobody else holds, since others keep references without counting them.
// Destroying the font also drops its HarfBuzz face and blob; the font bytes stay with their owner.
void discard_unshared_face(const Face* face) {
  if (!face) return;
  hb_font_destroy(face->font);
  delete face;
}

}  // namespace vl_render::text
