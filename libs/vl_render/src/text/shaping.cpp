/*
 * Turns UTF-8 text into positioned glyphs and measures words for the layouts. Text is cut into
 * runs that one face can draw, each run is shaped by HarfBuzz in font units, and face_scale
 * converts the results to pixels while a pen carries the position from run to run. Sizes are given
 * as the line height of the set's primary face, so the other measures here divide by its line
 * units as well.
 */
#include "vl_render/text/shaping.h"

#include <hb.h>

#include <algorithm>
#include <memory>

#include "text/script_classes.h"
#include "vl_core/unicode.h"

namespace vl_render::text {
namespace {

constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr char32_t kZeroWidthJoiner = 0x200D;

struct Run {
  std::size_t begin = 0;
  std::size_t end = 0;
  const Face* face = nullptr;
};

const Face* face_for(const FontSet& set, char32_t c) {
  for (const Face* face : set.faces) {
    if (face->covers(c)) return face;
  }
  // The system fonts are asked only when no face of the set covers the character. If they fail
  // too, the primary face is used anyway, so the caller always gets a face to shape with.
  if (const Face* system = fallback_face(c)) return system;
  return &set.primary();
}

// A run keeps its face while that face covers the following characters, even where an earlier
// face of the set would cover them too; joiners always stay with their run. Each run is handed
// to `use` as soon as it ends.
template <class Use>
void for_each_run(const FontSet& set, std::string_view text, Use use) {
  Run run;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t begin = pos;
    const char32_t c = vl::unicode::next_scalar(text, pos);
    // Without a current face even a joiner starts a run, so text that begins with one still gets a
    // face.
    if (run.face && (c == kZeroWidthNonJoiner || c == kZeroWidthJoiner || run.face->covers(c))) {
      run.end = pos;
      continue;
    }
    if (run.face) use(run);
    run = {begin, pos, face_for(set, c)};
  }
  if (run.face) use(run);
}

struct BufferDeleter {
  void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

hb_buffer_t* thread_buffer() {
  thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
  // Clearing also drops the direction and script guessed for the run before. The buffer is shared
  // by all calls on this thread, so its glyphs must be read before the next call.
  hb_buffer_clear_contents(buffer.get());
  return buffer.get();
}

}  // namespace

float face_scale(const FontSet& set, const Face& face) {
  const Face& primary = set.primary();
  // Pixels per font unit. With size_x 24 and a primary face of 1000 units per em and 1200 line
  // units, the em is 20 px; a face with 2048 units per em then gets 20 / 2048, so all faces share
  // one em size.
  return set.size_x * static_cast<float>(primary.units_per_em) /
         static_cast<float>(std::max(primary.line_units(), 1)) /
         static_cast<float>(face.units_per_em);
}

float face_px_size(const FontSet& set, const Face& face) {
  return face_scale(set, face) * static_cast<float>(face.line_units());
}

LineMetrics line_metrics(const FontSet& set) {
  const Face& primary = set.primary();
  const float s = set.size_y / static_cast<float>(std::max(primary.line_units(), 1));
  return {static_cast<float>(primary.line_units()) * s, static_cast<float>(primary.ascender) * s};
}

float space_width(const FontSet& set) {
  const Face& primary = set.primary();
  const float s = set.size_x / static_cast<float>(std::max(primary.line_units(), 1));
  return static_cast<float>(primary.space_advance) * s;
}

ShapedText shape_text(const FontSet& set, std::string_view text) {
  ShapedText out;
  float pen = 0;
  for_each_run(set, text, [&](const Run& run) {
    hb_buffer_t* buffer = thread_buffer();
    // Only the run's own bytes are passed, so the shaper sees no neighbouring text and letters do
    // not join across runs.
    hb_buffer_add_utf8(buffer, text.data() + run.begin, static_cast<int>(run.end - run.begin), 0,
                       -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(run.face->font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    const float scale = face_scale(set, *run.face);
    out.glyphs.reserve(out.glyphs.size() + count);
    for (unsigned i = 0; i < count; ++i) {
      // HarfBuzz returns a run's glyphs in visual order, also for right-to-left text, so the pen
      // moves rightwards; the runs themselves follow in text order. The y offset is negated
      // because fonts count upwards and images downwards. After shaping, codepoint holds a glyph
      // index, not a character.
      out.glyphs.push_back({run.face, pen + static_cast<float>(positions[i].x_offset) * scale,
                            -static_cast<float>(positions[i].y_offset) * scale,
                            static_cast<std::uint16_t>(infos[i].codepoint)});
      pen += static_cast<float>(positions[i].x_advance) * scale;
    }
  });
  out.width = pen;
  return out;
}

ShapedText rescaled(ShapedText shaped, float factor) {
  for (PlacedGlyph& g : shaped.glyphs) {
    g.x *= factor;
    g.y *= factor;
  }
  shaped.width *= factor;
  return shaped;
}

float word_gap(const FontSet& set, std::string_view left, std::string_view right) {
  if (!left.empty() && !right.empty()) {
    char32_t last = 0;
    // Decoding only goes forwards, so the last character is found by walking the whole word.
    for (std::size_t pos = 0; pos < left.size();) last = vl::unicode::next_scalar(left, pos);
    std::size_t pos = 0;
    const char32_t first = vl::unicode::next_scalar(right, pos);
    if (is_cjk(last) && is_cjk(first)) return 0;
  }
  return space_width(set);
}

WordWidths measure_words(const FontSet& set, const std::vector<std::string>& words) {
  WordWidths out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    out.widths.push_back(shape_text(set, words[i]).width);
    out.total += out.widths.back();
    // The gap belongs to the total but not to the widths: words of 30 and 40 with a space of 6
    // give 76, or 70 when CJK characters meet.
    if (i > 0) out.total += word_gap(set, words[i - 1], words[i]);
  }
  return out;
}

}  // namespace vl_render::text
