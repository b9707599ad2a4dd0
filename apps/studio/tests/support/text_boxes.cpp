#include "support/text_boxes.h"

#include "vl_core/unicode.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace vorelle::testing {
namespace {

// The glyphs of every font in the atlas, found by the corner of the atlas they are cut from.
class GlyphIndex {
 public:
  GlyphIndex() {
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    for (const ImFont* font : atlas->Fonts)
      for (const ImFontGlyph& g : font->Glyphs)
        if (g.Visible) {
          by_corner_.emplace(key(g.U0, g.V0), all_.size());
          all_.push_back({&g, font});
        }
  }
  struct Found {
    const ImFontGlyph* glyph;
    const ImFont* font;
  };
  // The glyph whose atlas cut-out holds (u0, v0)–(u1, v1): the whole cut-out, or a part left by
  // clipping a letter at a clip edge.
  std::optional<Found> find(ImVec2 uv0, ImVec2 uv1) const {
    if (const auto it = by_corner_.find(key(uv0.x, uv0.y)); it != by_corner_.end()) return all_[it->second];
    const auto holds = [](const ImFontGlyph& g, ImVec2 uv) {
      return uv.x >= g.U0 && uv.x <= g.U1 && uv.y >= g.V0 && uv.y <= g.V1;
    };
    for (const Found& f : all_)
      if (holds(*f.glyph, uv0) && holds(*f.glyph, uv1)) return f;
    return std::nullopt;
  }

 private:
  static std::uint64_t key(float u, float v) {
    return (std::uint64_t(std::bit_cast<std::uint32_t>(u)) << 32) | std::bit_cast<std::uint32_t>(v);
  }
  std::unordered_map<std::uint64_t, std::size_t> by_corner_;
  std::vector<Found> all_;
};

struct Triangle {
  ImVec2 a, b, c;
};

bool covers(const Triangle& t, ImVec2 p) {
  auto side = [](ImVec2 a, ImVec2 b, ImVec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
  const float d1 = side(t.a, t.b, p), d2 = side(t.b, t.c, p), d3 = side(t.c, t.a, p);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

ui::Rect intersect(ui::Rect a, ui::Rect b) {
  return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)}, {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
}
bool empty(ui::Rect r) { return r.max.x <= r.min.x || r.max.y <= r.min.y; }
bool inside(ui::Rect in, ui::Rect out, float slack) {
  return in.min.x >= out.min.x - slack && in.min.y >= out.min.y - slack && in.max.x <= out.max.x + slack &&
         in.max.y <= out.max.y + slack;
}
bool inside(ui::Rect r, ImVec2 p) { return p.x >= r.min.x && p.y >= r.min.y && p.x <= r.max.x && p.y <= r.max.y; }

// A filled shape: the triangles of one primitive, which share no corner with any other.
struct Box {
  std::size_t order = 0;  // its first triangle's place in the frame's drawing order
  int list = 0;
  ui::Rect rect, clip;
  ui::Rect whole;  // before the clip
  unsigned alpha = 0;
  bool picture = false;  // textured: it shows more than one colour
  std::vector<Triangle> triangles;
  bool holds(ImVec2 p) const {
    return inside(rect, p) && std::any_of(triangles.begin(), triangles.end(), [p](const Triangle& t) { return covers(t, p); });
  }
};

struct Letter {
  std::size_t order = 0;
  int list = 0;
  ui::Rect visible;
  float pen_x = 0, advance_end = 0, line_top = 0, size = 0;
  ImU32 color = 0;
  char32_t codepoint = 0;
  bool follows_letter = false;  // nothing else was drawn in its window since the letter before
  bool cut_at_side = false;     // a clip took a part of its left or right
  ui::Rect clip;
};

// Anything else drawn: a line, an outline, a curve, a faint tint, a small shape.
struct Shape {
  std::size_t order = 0;
  int list = 0;
  std::vector<ImVec2> centres;  // of its triangles
};

// A menu or popup window's drawing: its first filled box is the window's background.
struct Popup {
  int list = 0;
  ui::Rect rect;  // before the clip
};

struct Frame {
  std::vector<Box> boxes;
  std::vector<Letter> letters;
  std::vector<Shape> shapes;
  std::vector<Popup> popups;
};

// Whether a draw list is a toolkit popup's: a menu, a combo's list, a popover or a dialog.
bool popup_list(const ImDrawList& list) {
  const std::string_view owner = list._OwnerName ? list._OwnerName : "";
  return owner.starts_with("##Popup_") || owner.starts_with("##Menu_") || owner.starts_with("##Combo_");
}

class Components {
 public:
  explicit Components(std::size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), std::size_t{0}); }
  std::size_t root(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void join(std::size_t a, std::size_t b) { parent_[root(a)] = root(b); }

 private:
  std::vector<std::size_t> parent_;
};

// Whether `taken` points of a letter's cut-out `width` wide hide a part of the letter: more than
// the transparent margin the atlas keeps around each glyph.
bool cuts_a_letter(float taken, float width) { return taken > std::max(2.0f, 0.25f * width); }

// Where a drawn quad's letter stands: its pen position, line top and size, undoing a clip that
// cut the quad (the atlas coordinates were cut with it).
std::optional<Letter> letter_of(const GlyphIndex& glyphs, const ImDrawVert& tl, const ImDrawVert& br) {
  const auto found = glyphs.find(tl.uv, br.uv);
  if (!found) return std::nullopt;
  const ImFontGlyph& g = *found->glyph;
  const float du = g.U1 - g.U0, dv = g.V1 - g.V0, gw = g.X1 - g.X0, gh = g.Y1 - g.Y0;
  if (du <= 0 || dv <= 0 || gw <= 0 || gh <= 0) return std::nullopt;
  const float fu0 = (tl.uv.x - g.U0) / du, fu1 = (br.uv.x - g.U0) / du;
  const float fv0 = (tl.uv.y - g.V0) / dv, fv1 = (br.uv.y - g.V0) / dv;
  if (fu1 - fu0 <= 0 || fv1 - fv0 <= 0) return std::nullopt;
  const float full_w = (br.pos.x - tl.pos.x) / (fu1 - fu0), full_h = (br.pos.y - tl.pos.y) / (fv1 - fv0);
  const float scale = full_h / gh;
  Letter l;
  l.visible = {{tl.pos.x, tl.pos.y}, {br.pos.x, br.pos.y}};
  // The letter's whole cut-out, before any clip: a quad the toolkit cut shows a part of it.
  const float whole_left = tl.pos.x - fu0 * full_w, whole_right = whole_left + full_w;
  l.cut_at_side = cuts_a_letter(tl.pos.x - whole_left, full_w) || cuts_a_letter(whole_right - br.pos.x, full_w);
  l.pen_x = tl.pos.x - fu0 * full_w - g.X0 * (full_w / gw);
  l.line_top = tl.pos.y - fv0 * full_h - g.Y0 * scale;
  l.advance_end = l.pen_x + g.AdvanceX * scale;
  l.size = found->font->FontSize * scale;
  l.color = tl.col;
  l.codepoint = g.Codepoint;
  return l;
}

Frame read_frame() {
  Frame out;
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data) return out;
  const GlyphIndex glyphs;
  const ImTextureID font_texture = ImGui::GetIO().Fonts->TexID;
  const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
  std::size_t order = 0;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    Components parts(static_cast<std::size_t>(list->VtxBuffer.Size));
    std::vector<std::pair<std::size_t, ui::Rect>> triangles;  // first corner and clip, in order
    std::vector<std::array<std::size_t, 3>> corners;
    bool last_was_letter = false;
    bool cut_before = false;  // the letter before was hidden whole by a clip at the side
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;
      const ui::Rect clip{{cmd.ClipRect.x, cmd.ClipRect.y}, {cmd.ClipRect.z, cmd.ClipRect.w}};
      for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
        std::array<std::size_t, 3> v{};
        for (unsigned k = 0; k < 3; ++k)
          v[k] = cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + e + k)];
        const ImDrawVert& a = list->VtxBuffer[static_cast<int>(v[0])];
        // A letter is a quad of two triangles over one glyph's cut-out of the font atlas.
        const bool textured = cmd.TextureId == font_texture && (a.uv.x != white.x || a.uv.y != white.y);
        if (textured && v[1] == v[0] + 1 && v[2] == v[0] + 2 && e + 5 < cmd.ElemCount &&
            v[0] + 3 < std::size_t(list->VtxBuffer.Size)) {
          if (auto letter = letter_of(glyphs, a, list->VtxBuffer[static_cast<int>(v[0] + 2)])) {
            const ui::Rect unclipped = letter->visible;
            letter->visible = intersect(letter->visible, clip);
            letter->clip = clip;
            const float w = unclipped.width();
            letter->cut_at_side = letter->cut_at_side || cuts_a_letter(letter->visible.min.x - unclipped.min.x, w) ||
                                  cuts_a_letter(unclipped.max.x - letter->visible.max.x, w);
            letter->order = order;
            letter->list = l;
            letter->follows_letter = last_was_letter;
            order += 2;
            e += 3;
            // A letter the clip hid whole beside one it shows: the text goes on past the clip.
            const bool hidden_beside = unclipped.max.x <= clip.min.x || unclipped.min.x >= clip.max.x;
            if (!empty(letter->visible)) {
              letter->cut_at_side = letter->cut_at_side || (last_was_letter && cut_before);
              out.letters.push_back(*letter);
              cut_before = false;
            } else if (hidden_beside && unclipped.min.y < clip.max.y && unclipped.max.y > clip.min.y) {
              if (last_was_letter && !out.letters.empty() && out.letters.back().list == l &&
                  out.letters.back().order + 2 == letter->order)
                out.letters.back().cut_at_side = true;
              cut_before = true;
            }
            last_was_letter = true;
            continue;
          }
        }
        last_was_letter = false;
        cut_before = false;
        parts.join(v[0], v[1]);
        parts.join(v[1], v[2]);
        corners.push_back(v);
        triangles.emplace_back(order++, clip);
      }
    }
    // Each primitive's triangles, gathered into one box candidate.
    std::unordered_map<std::size_t, Box> by_root;
    std::vector<std::size_t> roots_in_order;
    for (std::size_t t = 0; t < corners.size(); ++t) {
      const std::size_t root = parts.root(corners[t][0]);
      auto [it, fresh] = by_root.try_emplace(root);
      Box& b = it->second;
      const ImDrawVert &p = list->VtxBuffer[static_cast<int>(corners[t][0])],
                       &q = list->VtxBuffer[static_cast<int>(corners[t][1])],
                       &r = list->VtxBuffer[static_cast<int>(corners[t][2])];
      if (fresh) {
        b.order = triangles[t].first;
        b.list = l;
        b.clip = triangles[t].second;
        b.rect = {{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
        roots_in_order.push_back(root);
      }
      b.triangles.push_back({p.pos, q.pos, r.pos});
      b.picture = b.picture || p.uv.x != white.x || p.uv.y != white.y;
      for (const ImDrawVert* c : {&p, &q, &r}) {
        const unsigned alpha = (c->col >> IM_COL32_A_SHIFT) & 0xff;
        b.alpha = std::max(b.alpha, alpha);
        if (alpha == 0) continue;  // the outer edge of an anti-aliased fringe
        b.rect.min = {std::min(b.rect.min.x, c->pos.x), std::min(b.rect.min.y, c->pos.y)};
        b.rect.max = {std::max(b.rect.max.x, c->pos.x), std::max(b.rect.max.y, c->pos.y)};
      }
    }
    bool popup_seen = !popup_list(*list);
    for (const std::size_t root : roots_in_order) {
      Box& b = by_root[root];
      if (!popup_seen && b.alpha > 0) {
        out.popups.push_back({l, b.rect});
        popup_seen = true;
      }
      float area = 0;
      for (const Triangle& t : b.triangles)
        area += std::abs((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.c.x - t.a.x) * (t.b.y - t.a.y)) / 2;
      b.whole = b.rect;
      b.rect = intersect(b.rect, b.clip);
      const bool filled = b.rect.width() >= 8 && b.rect.height() >= 8 && area >= 0.7f * b.rect.width() * b.rect.height();
      if (filled && b.alpha > 0) {
        out.boxes.push_back(std::move(b));
      } else if (b.alpha > 0 && !empty(b.rect)) {
        Shape s{b.order, b.list, {}};
        for (const Triangle& t : b.triangles) {
          const ImVec2 c{(t.a.x + t.b.x + t.c.x) / 3, (t.a.y + t.b.y + t.c.y) / 3};
          if (inside(b.clip, c)) s.centres.push_back(c);
        }
        out.shapes.push_back(std::move(s));
      }
    }
  }
  std::sort(out.boxes.begin(), out.boxes.end(), [](const Box& a, const Box& b) { return a.order < b.order; });
  return out;
}

// The last box drawn before `l` under its centre, in its window or an earlier one.
const Box* box_under(const Frame& f, const Letter& l) {
  const ImVec2 c{l.visible.center().x, l.visible.center().y};
  const Box* found = nullptr;
  for (const Box& b : f.boxes) {
    if (b.order > l.order) break;
    if (b.holds(c)) found = &b;
  }
  return found;
}

// A box drawn after `l` in its window that hides its centre.
const Box* box_over(const Frame& f, const Letter& l) {
  const ImVec2 c{l.visible.center().x, l.visible.center().y};
  for (const Box& b : f.boxes)
    if (b.order > l.order && b.list == l.list && b.alpha > 128 && b.holds(c)) return &b;
  return nullptr;
}

// A panel under text that lets what lies below show: filled at more than half opacity and at most
// nine tenths and a bit (the toolkit's own popups, at 94 %, read as opaque).
bool see_through_panel(const Box& b) { return b.alpha > 128 && b.alpha <= 235; }

// Whether what lies at `p` drawn at `order` in window `list` shows through `panel`: drawn in a
// window below, and no opaque box drawn between hides it.
bool shows_through(const Frame& f, const Box& panel, int list, std::size_t order, ImVec2 p) {
  if (list >= panel.list || order >= panel.order) return false;
  const ui::Rect inner{{panel.rect.min.x + 1, panel.rect.min.y + 1}, {panel.rect.max.x - 1, panel.rect.max.y - 1}};
  if (!inside(inner, p) || !panel.holds(p)) return false;
  for (const Box& b : f.boxes)
    if (b.order > order && b.order < panel.order && b.alpha >= 250 && b.holds(p)) return false;
  return true;
}

// Something a window below drew that shows through `panel`: a letter, a line or other shape, a
// picture, or a box that does not hold the whole panel (a window's plain background behind it is
// none).
std::optional<ui::Rect> seen_through(const Frame& f, const Box& panel) {
  for (const Letter& l : f.letters) {
    const ui::Vec2 c = l.visible.center();
    if (shows_through(f, panel, l.list, l.order, {c.x, c.y})) return l.visible;
  }
  for (const Shape& s : f.shapes)
    for (const ImVec2 c : s.centres)
      if (shows_through(f, panel, s.list, s.order, c)) return ui::Rect{{c.x - 1, c.y - 1}, {c.x + 1, c.y + 1}};
  // Boxes are looked for on a grid over the panel: a large one may have no corner under it.
  for (const Box& b : f.boxes) {
    if (b.list >= panel.list || (!b.picture && inside(panel.rect, b.rect, 0))) continue;
    const ui::Rect over = intersect(b.rect, panel.rect);
    if (empty(over)) continue;
    for (float y = over.min.y + 2; y < over.max.y - 1; y += 8)
      for (float x = over.min.x + 2; x < over.max.x - 1; x += 8)
        if (b.holds({x, y}) && shows_through(f, panel, b.list, b.order, {x, y})) return b.rect;
  }
  return std::nullopt;
}

// Whether a letter cut at its clip's side was cut by a view scrolled sideways: the box it stands
// on goes on well past the same edge (a card of a row that pages), so the clip is the view's,
// not one its text was given inside its box.
bool view_edge(const Frame& f, const Letter& l) {
  const Box* under = box_under(f, l);
  if (!under) return false;
  return under->whole.min.x < l.clip.min.x - 4 || under->whole.max.x > l.clip.max.x + 4;
}

// Whether `next` goes on the line of `prev` in one text.
bool same_run(const Letter& prev, const Letter& next) {
  return next.follows_letter && next.list == prev.list && next.color == prev.color &&
         std::abs(next.line_top - prev.line_top) < 0.5f && std::abs(next.size - prev.size) < 0.5f &&
         next.pen_x >= prev.pen_x && next.pen_x - prev.advance_end < next.size;
}

struct Run {
  std::size_t first, last;  // letters, inclusive
};
std::vector<Run> runs_of(const Frame& f) {
  std::vector<Run> out;
  for (std::size_t i = 0; i < f.letters.size(); ++i)
    if (out.empty() || !same_run(f.letters[i - 1], f.letters[i])) out.push_back({i, i});
    else out.back().last = i;
  return out;
}

TextRun text_of(const Frame& f, const Run& r) {
  TextRun out;
  out.rect = f.letters[r.first].visible;
  for (std::size_t i = r.first; i <= r.last; ++i) {
    const Letter& l = f.letters[i];
    if (i > r.first && l.pen_x - f.letters[i - 1].advance_end > 0.15f * l.size) out.text += ' ';
    vl::unicode::append_utf8(out.text, l.codepoint);
    out.rect.min = {std::min(out.rect.min.x, l.visible.min.x), std::min(out.rect.min.y, l.visible.min.y)};
    out.rect.max = {std::max(out.rect.max.x, l.visible.max.x), std::max(out.rect.max.y, l.visible.max.y)};
  }
  return out;
}

std::string describe(ui::Rect r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f)-(%.0f, %.0f)", r.min.x, r.min.y, r.max.x, r.max.y);
  return buf;
}

}  // namespace

std::vector<TextRun> drawn_text_runs() {
  const Frame f = read_frame();
  std::vector<TextRun> out;
  for (const Run& r : runs_of(f)) out.push_back(text_of(f, r));
  return out;
}

std::vector<TextCrossing> text_crossings() {
  const Frame f = read_frame();
  std::vector<TextCrossing> out;
  for (const Run& r : runs_of(f)) {
    const Box* start = box_under(f, f.letters[r.first]);
    bool past = false;
    const Box* onto = nullptr;
    const Box* over = nullptr;
    bool cut = false;
    for (std::size_t i = r.first; i <= r.last; ++i) {
      const Letter& l = f.letters[i];
      cut = cut || (l.cut_at_side && !view_edge(f, l));
      const Box* under = box_under(f, l);
      // Half a point of slack: a letter's cut-out reaches its edge pixels.
      if (!past && (under != start || (start && !inside(l.visible, start->rect, 0.5f)))) {
        past = true;
        onto = under != start ? under : nullptr;
      }
      if (!over) over = box_over(f, l);
    }
    if (!past && !over && !cut) continue;
    const TextRun run = text_of(f, r);
    const ui::Rect none{};
    if (past)
      out.push_back({TextFault::PastItsBox, run.text, run.rect, start ? start->rect : none,
                     onto ? std::optional(onto->rect) : std::nullopt});
    if (over) out.push_back({TextFault::DrawnOver, run.text, run.rect, over->rect, std::nullopt});
    if (cut) out.push_back({TextFault::CutOff, run.text, run.rect, none, std::nullopt});
  }
  // Each popup that leaves the window, named by its first line.
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const ui::Rect window{{0, 0}, {display.x, display.y}};
  for (const Popup& p : f.popups) {
    if (inside(p.rect, window, 1)) continue;
    TextRun first{"", p.rect};
    for (const Run& r : runs_of(f))
      if (f.letters[r.first].list == p.list) {
        first = text_of(f, r);
        break;
      }
    out.push_back({TextFault::LeavesTheWindow, first.text, first.rect, p.rect, std::nullopt});
  }
  // Each see-through panel with text on it once, named by its first line.
  std::vector<const Box*> panels_seen;
  for (const Run& r : runs_of(f)) {
    const Box* panel = box_under(f, f.letters[r.first]);
    if (!panel || !see_through_panel(*panel) ||
        std::find(panels_seen.begin(), panels_seen.end(), panel) != panels_seen.end())
      continue;
    panels_seen.push_back(panel);
    if (const auto below = seen_through(f, *panel)) {
      const TextRun run = text_of(f, r);
      out.push_back({TextFault::ShowsThrough, run.text, run.rect, panel->rect, below});
    }
  }
  return out;
}

::testing::AssertionResult text_keeps_to_its_boxes() {
  const std::vector<TextCrossing> found = text_crossings();
  if (found.empty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult fail = ::testing::AssertionFailure();
  for (const TextCrossing& c : found) {
    fail << "\n  \"" << c.text << "\" at " << describe(c.run);
    if (c.fault == TextFault::DrawnOver) fail << " lies under a box drawn over it at " << describe(c.box);
    else if (c.fault == TextFault::CutOff) fail << " is cut at the side of the area that clips it";
    else if (c.fault == TextFault::LeavesTheWindow)
      fail << " is in a popup at " << describe(c.box) << " that leaves the window "
           << describe({{0, 0}, {ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y}});
    else if (c.fault == TextFault::ShowsThrough)
      fail << " stands on a panel at " << describe(c.box) << " through which a window below shows, at "
           << describe(*c.onto);
    else if (c.onto)
      fail << " starts on " << (c.box == ui::Rect{} ? "no box" : "the box at " + describe(c.box))
           << " and runs onto the box at " << describe(*c.onto);
    else fail << " runs past the edge of the box it starts on at " << describe(c.box);
  }
  return fail;
}

}  // namespace vorelle::testing
