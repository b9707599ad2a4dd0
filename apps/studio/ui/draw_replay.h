#pragma once
// A span of one draw list kept and appended again on later frames, for regions whose painting
// is costly and rarely changes (the timeline's lanes on a long project). The caller decides when
// the kept span is still what it would paint: on such a frame it runs its layout and input with
// a `NullPainter` and appends the kept span in one copy; on any other frame it paints and keeps
// what it painted.
//
// Only a span that stayed inside one draw command (one clip rectangle, one texture, no vertex
// offset change) is kept; anything else is painted live every frame.

#include <cstdint>
#include <vector>

struct ImDrawList;
struct ImDrawVert;

namespace vorelle::ui {

class DrawReplay {
 public:
  // Painting into `list` starts; end_record() keeps what was appended since.
  void begin_record(ImDrawList* list);
  void end_record(ImDrawList* list);

  // A replay frame: begin_replay() before the unpainted layout, end_replay() after it appends
  // the kept span. When something painted into the list in between (a painter that bypassed the
  // null one), nothing is appended and the span is dropped, so the next frame paints again.
  void begin_replay(ImDrawList* list);
  bool end_replay(ImDrawList* list);

  // A kept span that fits into `list` now: 16-bit indices without vertex offsets cannot take
  // more than 65536 vertices.
  bool can_replay(const ImDrawList* list) const;
  bool has_span() const { return kept_; }
  std::size_t kept_vertices() const { return kept_ ? vertices_.size() / vertex_size() : 0; }

 private:
  struct Mark {
    int vertices = 0, indices = 0, commands = 0;
    unsigned int vertex_base = 0, vertex_offset = 0;
  };
  static Mark mark_of(const ImDrawList* list);
  static std::size_t vertex_size();

  Mark start_{};
  std::vector<unsigned char> vertices_;  // ImDrawVert records
  std::vector<unsigned char> indices_;   // ImDrawIdx as painted, from vertex `start_.vertex_base`
  unsigned int painted_base_ = 0;
  bool kept_ = false;
};

}  // namespace vorelle::ui
