/*
 * Reads glyph outlines through HarfBuzz's draw callbacks and caches them at two levels. The
 * callbacks append commands to a GlyphOutline passed as user data and widen its box; a second pass
 * then fills in the bend of quadratic curves, which needs the end of the command before. A lookup
 * tries the thread's own table first, then the map shared by all threads, and reads the font only
 * when both miss. Both caches identify a face by its address, which works because shared faces are
 * never freed.
 */
#include "text/glyph_outline.h"

#include <hb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace vl_render::text {
namespace {

GlyphOutline& out_of(void* data) { return *static_cast<GlyphOutline*>(data); }

void add(GlyphOutline& out, OutlineCommand::Kind kind, std::initializer_list<float> xy) {
  OutlineCommand command{kind, {}, {}};
  int i = 0;
  for (auto it = xy.begin(); it != xy.end(); it += 2, ++i) {
    command.x[i] = it[0];
    command.y[i] = it[1];
    // The box starts at the first point instead of at 0,0, or a glyph lying wholly to the right of
    // the origin would get too wide a box. This relies on the first command being a one-point
    // Move, since the list stays empty until the push below.
    if (out.commands.empty()) {
      out.x_min = out.x_max = it[0];
      out.y_min = out.y_max = it[1];
    }
    out.x_min = std::min(out.x_min, it[0]);
    out.x_max = std::max(out.x_max, it[0]);
    out.y_min = std::min(out.y_min, it[1]);
    out.y_max = std::max(out.y_max, it[1]);
  }
  out.commands.push_back(command);
}

void move_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  add(out_of(data), OutlineCommand::Move, {x, y});
}
void line_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  add(out_of(data), OutlineCommand::Line, {x, y});
}
void quadratic_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x,
                  float y, void*) {
  add(out_of(data), OutlineCommand::Quad, {cx, cy, x, y});
}
void cubic_to(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x,
              float c2y, float x, float y, void*) {
  add(out_of(data), OutlineCommand::Cubic, {c1x, c1y, c2x, c2y, x, y});
}
// Nothing to record: HarfBuzz itself sends a line back to the contour's start before closing when
// the pen is elsewhere.
void close_path(hb_draw_funcs_t*, void*, hb_draw_state_t*, void*) {}

hb_draw_funcs_t* draw_funcs() {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, move_to, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, line_to, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, quadratic_to, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, cubic_to, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, close_path, nullptr, nullptr);
    // Once immutable, the one table can be used by several threads at the same time.
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

void read_glyph_outline(const Face& face, std::uint16_t glyph, GlyphOutline& out) {
  // Clearing comes first because add() takes an empty list as the sign to restart the box; the
  // zeros remain for a glyph without an outline.
  out.commands.clear();
  out.x_min = out.y_min = out.x_max = out.y_max = 0;
  hb_font_get_glyph_shape(face.font, glyph, draw_funcs(), &out);
  float x = 0, y = 0;  // the end of the previous command: where a curve starts
  for (OutlineCommand& c : out.commands) {
    const int end = c.kind == OutlineCommand::Quad ? 1 : c.kind == OutlineCommand::Cubic ? 2 : 0;
    if (c.kind == OutlineCommand::Quad) {
      // From (0,0) over control (50,100) to (100,0) the differences are 0 and -200, so bend is
      // 40000; the curve bows 50 from its chord, and (4 x 50) squared is the same 40000.
      const float ddx = x - 2 * c.x[0] + c.x[1], ddy = y - 2 * c.y[0] + c.y[1];
      c.bend = ddx * ddx + ddy * ddy;
    }
    x = c.x[end];
    y = c.y[end];
  }
}

namespace {

const GlyphOutline& shared_glyph_outline(const Face& face, std::uint16_t glyph) {
  struct Key {
    const Face* face;
    std::uint16_t glyph;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.face) * 31 + k.glyph;
    }
  };
  static std::shared_mutex lock;
  // Never destroyed: other threads may still draw while the process exits.
  static auto& outlines = *new std::unordered_map<Key, std::unique_ptr<const GlyphOutline>, KeyHash>;
  const Key key{&face, glyph};
  {
    // The shared lock must end with this block: taking the exclusive lock below while still
    // holding it would deadlock.
    std::shared_lock reading(lock);
    if (auto it = outlines.find(key); it != outlines.end()) return *it->second;
  }
  // The font is read with no lock held, so a slow read does not hold up threads that draw other
  // glyphs. The map stores pointers, so an outline keeps its address when the map rehashes.
  auto outline = std::make_unique<GlyphOutline>();
  read_glyph_outline(face, glyph, *outline);
  outline->commands.shrink_to_fit();
  std::unique_lock writing(lock);
  // Another thread may have read the same glyph meanwhile; the first stored one stays.
  return *outlines.emplace(key, std::move(outline)).first->second;
}

}  // namespace

const GlyphOutline& glyph_outline(const Face& face, std::uint16_t glyph) {
  // A small per-thread table in front of the shared one spares the lock for the glyphs a
  // thread draws again and again. Shared outlines are never freed, so the pointers stay valid.
  struct Slot {
    const Face* face = nullptr;
    std::uint16_t glyph = 0;
    const GlyphOutline* outline = nullptr;
  };
  constexpr std::size_t kSlots = 1024;
  thread_local std::array<Slot, kSlots> recent{};
  // Neighbouring glyph numbers of one face fall into different slots; glyphs 5 and 1029 of a face
  // share one and replace each other, which costs only another shared lookup.
  Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(&face) / sizeof(Face) * 131 + glyph) % kSlots];
  if (slot.face != &face || slot.glyph != glyph || !slot.outline) {
    slot = {&face, glyph, &shared_glyph_outline(face, glyph)};
  }
  return *slot.outline;
}

}  // namespace vl_render::text
