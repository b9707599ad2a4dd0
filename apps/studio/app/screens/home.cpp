/*
 * Draws the cards of the start screen with ImGui: recent projects, the user's own templates and
 * the built-in story templates. CardFlow hands out positions row by row, a card function draws at
 * that position and reports clicks, and the list functions turn a click into a StartAction for the
 * caller to carry out. Nothing is opened or trashed here. Home keeps the chosen mode and the
 * template pictures between frames, while the thumbnails of recent projects come from a job owned
 * elsewhere.
 */
#include "app/screens/home.h"

#include "app/base/path_names.h"
#include "app/base/widgets.h"
#include "ui/png.h"
#include "vl_core/env.h"
#include "vl_core/unicode.h"
#include "vl_project/package.h"
#include "vl_services/templates.h"
#include "widgets/area.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vorelle::screens {
Home::Home() {
  // With the variable set, the screen starts with the template gallery chosen and the panel open.
  templates_mode = panel_open = vl::env::is_set("VL_SHOW_TEMPLATES");
}
}  // namespace vorelle::screens

namespace vorelle::screens {
namespace fs = std::filesystem;
using widgets::theme::color_u32;
namespace role = widgets::theme::role;

// The picture fills the top 110 of the card's 150 units; the title and the age share the 40 below
// it. The fixed offsets in the drawing code rely on these sizes.
constexpr float kCardW = 176, kCardH = 150, kPreviewH = 110;

// Reads hexadecimal RGB and returns it premultiplied by alpha: "#ffffff" with alpha 14 gives 14 in
// all four channels. Text that cannot be read becomes black at the given alpha, and alpha 0 gives
// 0. Short forms are not expanded, so "#fff" is 0x000fff, and with eight digits the first two are
// ignored.
std::uint32_t hex_color(std::string_view text, std::uint8_t alpha) {
  while (text.starts_with("#")) text.remove_prefix(1);
  if (text.starts_with("+")) text.remove_prefix(1);
  std::uint64_t n = 0;
  bool ok = !text.empty();
  for (char c : text) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    // Beyond 0x0fffffff one more digit would need more than 32 bits. Testing the value and not the
    // length lets any number of leading zeros through.
    if (d < 0 || n > 0x0fffffffu) {
      ok = false;
      break;
    }
    n = n * 16 + std::uint64_t(d);
  }
  if (!ok || n > 0xffffffffu) n = 0;
  if (alpha == 0) return 0;
  auto ch = [&](int shift) {
    const unsigned v = unsigned((n >> shift) & 0xff);
    return alpha == 255 ? v : unsigned(std::lround(v * (alpha / 255.0)));
  };
  return IM_COL32(ch(16), ch(8), ch(0), alpha);
}

std::string age_text(std::int64_t d) {
  // A file time ahead of the clock gives a negative age, which is shown as "0 min ago". The
  // divisions round down, so 3,599 s is 59 min and 86,399 s is 23 h.
  if (d < 0) d = 0;
  if (d < 3600) return std::to_string(d / 60) + " min ago";
  if (d < 86'400) return std::to_string(d / 3600) + " h ago";
  return std::to_string(d / 86'400) + " d ago";
}

// Texture coordinates that fill the 176 by 110 area (ratio 1.6) by cropping evenly on two sides. A
// picture of ratio 3.2 keeps its middle half, u from 0.25 to 0.75; a square one keeps v from
// 0.1875 to 0.8125.
std::array<float, 4> cover_uv(float a) {
  constexpr float A = kCardW / kPreviewH;
  if (a <= A) return {0, (1 - a / A) / 2, 1, (1 + a / A) / 2};
  return {(1 - A / a) / 2, 0, (1 + A / a) / 2, 1};
}

// Scales to fit within 528 by 330, three times the card's picture area, and keeps the proportions:
// 1920 by 1080 gives a factor of 0.275 and 528 by 297. Smaller pictures are enlarged by the same
// rule, and a very thin one keeps at least one pixel per side.
std::pair<int, int> fit_template_picture(int w, int h) {
  const double f = std::min(528.0 / w, 330.0 / h);
  return {std::max(1, int(std::lround(w * f))), std::max(1, int(std::lround(h * f)))};
}

ui::Vec2 CardFlow::next() {
  // x and y both at zero mean that no card has been placed yet, so the flow starts at the area's
  // corner.
  if (x == 0 && y == 0) x = area.min.x, y = area.min.y;
  // Wraps when the card would cross the right edge, but not for the first card of a row, so an
  // area narrower than a card still gets one per row. With the area from 10 to 400 and a gap of
  // 12, cards start at 10 and 198; the next would end at 562 and wraps.
  if (x + kCardW > area.max.x && x > area.min.x) x = area.min.x, y += kCardH + gap;
  const ui::Vec2 at{x, y};
  x += kCardW + gap;
  return at;
}

namespace {

std::uint32_t halo_color() {
  return widgets::theme::ACTIVE_PALETTE.is_dark() ? IM_COL32(14, 14, 14, 14) : IM_COL32(0, 0, 0, 14);
}

void text_at(ImDrawList* dl, ImVec2 at, float size, std::uint32_t color, std::string_view s) {
  dl->AddText(ImGui::GetFont(), size, at, color, s.data(), s.data() + s.size());
}
ImVec2 text_size(std::string_view s, float size) {
  return ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0, s.data(), s.data() + s.size());
}

// One row of at most `width`, ending in "…" when the text does not fit.
std::string fit_row(const std::string& text, float size, float width) {
  if (text_size(text, size).x <= width) return text;
  std::string cut = text;
  while (!cut.empty()) {
    // Cuts a whole character each time, so a multi-byte UTF-8 sequence is never split, and the
    // text shrinks until it fits or is empty.
    cut.resize(vl::unicode::last_scalar_start(cut));
    if (text_size(cut + "\u2026", size).x <= width) return cut + "\u2026";
  }
  return "\u2026";
}

ui::Response clickable(ui::Context& ctx, ui::Vec2 at, ui::Vec2 size, std::uint32_t id) {
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
  // The dummy item reserves the card's space in ImGui's layout, so that the window knows its
  // content size and can scroll to it; the click itself is tested by the interaction layer.
  ImGui::Dummy(ImVec2(size.x, size.y));
  return ctx.interaction().interact(id, ui::Rect{at, {at.x + size.x, at.y + size.y}});
}

// ImGui hashes the string together with its current ID stack, so the keys must differ within a
// window; hence the prefixes and the path in them.
std::uint32_t id_of(const std::string& s) { return ImGui::GetID(s.c_str()); }

void frame_line(ImDrawList* dl, ImVec2 a, ImVec2 b) { dl->AddRect(a, b, color_u32(role::OverlayFill), 8, 0, 3); }

}  // namespace

CardResult project_card(ui::Context& ctx, ui::Vec2 at, const fs::path& path, std::optional<ui::Texture> picture,
                        bool busy, ui::Rect visible) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const std::string key = "card:" + path.string();
  const std::string title = base::file_stem(path);
  const ImVec2 a(at.x, at.y), b(at.x + kCardW, at.y + kCardH), pb(at.x + kCardW, at.y + kPreviewH);
  // The trash button comes after the card, so it wins the hover where they overlap.
  ui::Response card = clickable(ctx, at, {kCardW, kCardH}, id_of(key));
  ui::Rect trash{{at.x + 146, at.y + 6}, {at.x + 170, at.y + 30}};
  // Cut to the visible area so that a button scrolled out of view cannot be hovered or clicked
  // there. If nothing is left, tr stays as constructed and no button is registered.
  trash.min.x = std::max(trash.min.x, visible.min.x), trash.min.y = std::max(trash.min.y, visible.min.y);
  trash.max.x = std::min(trash.max.x, visible.max.x), trash.max.y = std::min(trash.max.y, visible.max.y);
  ui::Response tr;
  if (trash.width() > 0 && trash.height() > 0)
    tr = clickable(ctx, trash.min, {trash.width(), trash.height()}, id_of(key + "#trash"));
  // The button takes the hover from the card beneath it. Without counting both, the halo and the
  // button itself would vanish as soon as the pointer reached the button.
  const bool hovered = card.hovered || tr.hovered;
  if (hovered) dl->AddRectFilled(ImVec2(a.x - 4, a.y - 4), ImVec2(b.x + 4, b.y + 4), halo_color(), 12);

  std::error_code ec;
  if (!picture) {
    dl->AddRectFilled(a, pb, color_u32(32), 8);
    // A preview file on disk without a texture means that the picture has yet to arrive; without
    // the file there is nothing to wait for.
    const bool loading = fs::is_regular_file(vl_project::preview_image_path(path), ec);
    const char* msg = loading ? "Loading\u2026" : "No preview";
    const ImVec2 ts = text_size(msg, 12);
    text_at(dl, ImVec2(at.x + (kCardW - ts.x) / 2, at.y + (kPreviewH - ts.y) / 2), 12, color_u32(role::MutedText), msg);
  } else {
    const float aspect = picture->size.y > 0 ? picture->size.x / picture->size.y : 1;
    // Clearly upright pictures are shown whole between bars, since filling the card would crop
    // most of them away: a ratio of 0.5625 is drawn about 62 wide in the middle. Wider ones fill
    // the area through cover_uv.
    if (aspect < 0.9f) {
      dl->AddRectFilled(a, pb, color_u32(32), 8);
      const float w = kPreviewH * aspect;
      dl->AddImage(picture->id, ImVec2(at.x + (kCardW - w) / 2, at.y), ImVec2(at.x + (kCardW + w) / 2, at.y + kPreviewH));
    } else {
      const auto uv = cover_uv(aspect);
      dl->AddImageRounded(picture->id, a, pb, ImVec2(uv[0], uv[1]), ImVec2(uv[2], uv[3]), IM_COL32_WHITE, 8);
    }
  }
  frame_line(dl, a, pb);
  // The spinner marks a picture that is still being renewed; without a picture the text above
  // already says what is happening. The arc turns 6 radians a second, and the repaint request
  // keeps frames coming while there is no input.
  if (busy && picture) {
    dl->AddRectFilled(ImVec2(at.x + 6, at.y + 80), ImVec2(at.x + 30, at.y + 104), color_u32(role::OverlayFill), 2);
    const float t = float(ImGui::GetTime());
    dl->PathArcTo(ImVec2(at.x + 18, at.y + 92), 7, t * 6, t * 6 + 4.5f, 12);
    dl->PathStroke(color_u32(role::MutedText), 0, 2);
    ctx.request_repaint();
  }
  if (hovered && trash.width() > 0) {
    const bool over = tr.hovered;
    dl->AddRectFilled(ImVec2(trash.min.x, trash.min.y), ImVec2(trash.max.x, trash.max.y),
                      color_u32(over ? role::Danger : role::OverlayFill), 2);
    base::paint_icon(dl, ui::Rect{{at.x + 151, at.y + 11}, {at.x + 165, at.y + 25}}, 32,
                        over ? IM_COL32_WHITE : color_u32(role::Inverse));
    if (over) widgets::tooltip_text("Move to Trash");
  }
  const std::string row = fit_row(title, 13, kCardW);
  if (!row.empty()) text_at(dl, ImVec2(at.x, at.y + 118), 13, color_u32(role::Text), row);
  // The age follows the project file and not the folder, whose time changes when entries are added
  // or removed. If the time cannot be read, the line is left out.
  if (fs::exists(path / "project.json", ec)) {
    const auto modified = fs::last_write_time(path / "project.json", ec);
    if (!ec) {
      const auto age = std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now() - modified);
      const std::string line = age_text(age.count());
      text_at(dl, ImVec2(at.x, at.y + 144 - text_size(line, 11).y), 11, color_u32(role::MutedText), line);
    }
  }
  return {card, tr.clicked};
}

void choice_row(ui::Context& ctx, ui::Vec2 at, screens::Home& home, std::optional<screens::StartAction>& action) {
  float x = at.x;
  if (!home.templates_mode) {
    // A click changes the mode for what is drawn afterwards, while x still advances by the width
    // of the label drawn in this frame, so the buttons to the right do not jump.
    if (base::icon_link_button(ctx, {x, at.y}, 19, "Templates", "Start a video from a template: no recording needed").clicked)
      home.templates_mode = true;
    x += base::icon_link_button_width("Templates") + 6;
  } else {
    if (base::icon_link_button(ctx, {x, at.y}, 31, "Recent", "Back to your recent projects").clicked)
      home.templates_mode = false;
    x += base::icon_link_button_width("Recent") + 6;
  }
  if (base::icon_link_button(ctx, {x, at.y}, 31, "Open", "Open a project, or import a Roveri Reveze project").clicked)
    action = screens::action::OpenProject{};
  x += base::icon_link_button_width("Open") + 6;
  if (base::icon_link_button(ctx, {x, at.y}, 45, "New", "A new project from a screencast or video you already have").clicked)
    action = screens::action::NewProject{};
}

namespace {
// Yields no texture when the store is missing, the file cannot be opened or it is not a readable
// PNG. A null fit keeps the picture's own size, as does a fit that returns nothing.
std::optional<ui::Texture> load_picture(ui::TextureStore* textures, const fs::path& file,
                                        std::optional<std::pair<int, int>> (*fit)(int, int)) {
  if (!textures) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto img = ui::decode_png(bytes);
  if (!img) return std::nullopt;
  if (fit) {
    const int w = static_cast<int>(img->width), h = static_cast<int>(img->height);
    if (auto size = fit(w, h); size && (size->first != w || size->second != h)) {
      // Nearest-neighbour scaling: the card shows the picture at a third of this size.
      const int out_w = size->first, out_h = size->second;
      vl::RgbaImage out{static_cast<std::uint32_t>(out_w), static_cast<std::uint32_t>(out_h),
                        std::vector<std::uint8_t>(std::size_t(out_w) * out_h * 4)};
      for (int y = 0; y < out_h; ++y)
        for (int x = 0; x < out_w; ++x) {
          // Maps each output pixel back to a source pixel by integer division: from 1920 to 528
          // wide, x = 527 reads column 1916. The bounds keep the index inside the image.
          const int sx = std::min(w - 1, x * w / out_w);
          const int sy = std::min(h - 1, y * h / out_h);
          // Pixels are four bytes each in row order, so one whole RGBA value is copied at a time.
          std::copy_n(&img->pixels[(std::size_t(sy) * w + sx) * 4], 4, &out.pixels[(std::size_t(y) * out_w + x) * 4]);
        }
      *img = std::move(out);
    }
  }
  return textures->upload(*img);
}
// Wraps the size in an optional because load_picture takes a function of that signature.
std::optional<std::pair<int, int>> fit_user(int w, int h) { return fit_template_picture(w, h); }
}  // namespace

void recent_cards(ui::Context& ctx, CardFlow& flow, const std::vector<fs::path>& recent, const ThumbnailJob* thumbnails,
                  std::optional<std::size_t> scroll_to, std::optional<screens::StartAction>& action) {
  for (std::size_t i = 0; i < recent.size(); ++i) {
    const fs::path& p = recent[i];
    std::optional<ui::Texture> picture;
    bool busy = false;
    if (thumbnails) {
      if (auto it = thumbnails->textures.find(p); it != thumbnails->textures.end()) picture = it->second;
      // Paths are compared with same_path and not ==, so a waiting entry can match under another
      // spelling; the texture lookup above needs the key itself.
      for (const fs::path& w : thumbnails->waiting) busy = busy || base::same_path(w, p);
    }
    const ui::Vec2 at = flow.next();
    // An empty scroll_to equals no index, so the view is left alone unless a card was asked for.
    // The card's offset in the area is added to the current scroll: a card 376 to the right at
    // scroll 100 gives 476.
    if (scroll_to == i) ImGui::SetScrollX(at.x - flow.area.min.x + ImGui::GetScrollX());
    const CardResult r = project_card(ctx, at, p, picture, busy, flow.area);
    // Trash is tested first, so a click on the button cannot also open the project.
    if (r.trash_clicked) action = screens::action::TrashRecent{p};
    else if (r.response.clicked) action = screens::action::OpenRecent{p};
  }
}

namespace {

// The toolkit blends straight (not premultiplied) colours: a see-through colour from hex_color
// is made straight before it is drawn.
void drawn_preview(ImDrawList* dl, ui::Vec2 at, const vl_services::templates::StoryTemplate& t) {
  // Glows can reach past the picture and the small card below does so on purpose of its position,
  // so drawing is limited to the preview area until the matching PopClipRect.
  dl->PushClipRect(ImVec2(at.x, at.y), ImVec2(at.x + kCardW, at.y + kPreviewH), true);
  for (const auto& g : t.glows) {
    const ImVec2 c(at.x + float(g.x) * kCardW, at.y + float(g.y) * kPreviewH);
    const float r = float(g.radius) * kPreviewH;
    // Six discs of the same faint colour are stacked from the full radius down to a sixth of it.
    // The centre is covered six times and the rim once, which looks like a soft glow.
    for (int j = 6; j >= 1; --j) dl->AddCircleFilled(c, r * j / 6, widgets::theme::unpremultiply(hex_color(g.color, 14)), 48);
  }
  const std::uint32_t white235 = widgets::theme::unpremultiply(hex_color("#ffffff", 235));
  const std::uint32_t white150 = widgets::theme::unpremultiply(hex_color("#ffffff", 150));
  // The numbers are offsets within the card: 88 is half its width, so the title bar is 70 wide and
  // centred, and the accent bar below it is 92 wide.
  dl->AddRectFilled(ImVec2(at.x + 88 - 35, at.y + 22 - 3.5f), ImVec2(at.x + 88 + 35, at.y + 22 + 3.5f), white235, 2);
  dl->AddRectFilled(ImVec2(at.x + 88 - 46, at.y + 56 - 3.5f), ImVec2(at.x + 88 + 46, at.y + 56 + 3.5f),
                    hex_color(t.accent, 255), 2);
  // The small card is 96 by 50 around (88, 96), so it runs from 71 to 121 and its lowest 11 units
  // are cut off at the preview's edge.
  const float cx = at.x + 88 - 48, cy = at.y + 96 - 25;
  dl->AddRectFilled(ImVec2(cx, cy), ImVec2(cx + 96, cy + 50), widgets::theme::unpremultiply(hex_color(t.card, 245)), 5);
  for (int i = 0; i < 3; ++i) {
    // At alpha 255 hex_color leaves the channels unscaled, so the accent colour is drawn without
    // unpremultiply.
    dl->AddCircleFilled(ImVec2(cx + 12, cy + 12 + 13.0f * i), 3.5f, hex_color(t.accent, 255));
    // The three bars get shorter downwards, 58, 49 and 40 wide, to look like lines of text.
    dl->AddRectFilled(ImVec2(cx + 21, cy + 9.5f + 13.0f * i), ImVec2(cx + 79 - 9.0f * i, cy + 14.5f + 13.0f * i),
                      white150, 2);
  }
  dl->PopClipRect();
}

bool story_card(ui::Context& ctx, ui::Vec2 at, const vl_services::templates::StoryTemplate& t, screens::Home& home) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ui::Response r = clickable(ctx, at, {kCardW, kCardH}, id_of("story:" + std::string(t.id)));
  if (r.hovered)
    dl->AddRectFilled(ImVec2(at.x - 4, at.y - 4), ImVec2(at.x + kCardW + 4, at.y + kCardH + 4), halo_color(), 12);
  const ImVec2 a(at.x, at.y), pb(at.x + kCardW, at.y + kPreviewH);
  // The template's background goes down first, because the drawn preview adds only glows, bars and
  // a card on top of it.
  dl->AddRectFilled(a, pb, hex_color(t.background, 255), 8);
  // No built-in pictures ship with this build: every story card draws its preview.
  const auto pic = home.story_pictures.find(std::string(t.id));
  if (pic != home.story_pictures.end()) {
    dl->AddImageRounded(pic->second.id, a, pb, ImVec2(0, 0), ImVec2(1, 1), IM_COL32_WHITE, 8);
    frame_line(dl, a, pb);
    text_at(dl, ImVec2(at.x + 2, at.y + 119), 13, color_u32(role::Text), t.name);
    text_at(dl, ImVec2(at.x + 2, at.y + 146 - text_size("No recording needed", 11).y), 11, color_u32(role::MutedText),
            "No recording needed");
  } else {
    drawn_preview(dl, at, t);
    frame_line(dl, a, pb);
    text_at(dl, ImVec2(at.x, at.y + 118), 13, color_u32(role::Text), t.name);
    text_at(dl, ImVec2(at.x, at.y + 144 - text_size("No recording needed", 11).y), 11, color_u32(role::MutedText),
            "No recording needed");
  }
  if (r.hovered) widgets::tooltip_text(t.description);
  return r.clicked;
}

}  // namespace

void template_gallery(ui::Context& ctx, CardFlow& flow, screens::Home& home, ui::TextureStore* textures,
                      std::optional<screens::StartAction>& action) {
  std::vector<vl_services::templates::UserTemplate> user;
  // The folder is listed anew each time the gallery is drawn, so added or removed templates show
  // up without a restart.
  if (auto dir = vl_services::templates::templates_dir()) user = vl_services::templates::list_templates(*dir);
  for (const auto& t : user) {
    auto it = home.user_template_pictures.find(t.path);
    // Each picture is loaded once per path and kept in home. A failed load is stored as an empty
    // entry too, so the file is not read and decoded again in every frame.
    if (it == home.user_template_pictures.end())
      it = home.user_template_pictures
               .emplace(t.path, load_picture(textures, vl_project::preview_image_path(t.path), &fit_user))
               .first;
    const CardResult r = project_card(ctx, flow.next(), t.path, it->second, false, flow.area);
    if (r.trash_clicked) {
      action = screens::action::TrashTemplate{t.path};
    } else {
      if (r.response.hovered) widgets::tooltip_text("Your template: a new project that starts as the one you saved");
      if (r.response.clicked) action = screens::action::FromUserTemplate{t.path};
    }
  }
  // Story templates continue in the same flow, right after the user's own. They have no trash
  // button, and their action carries the id and not a path.
  for (const auto& t : vl_services::templates::story_template_table())
    if (story_card(ctx, flow.next(), t, home)) action = screens::action::FromStoryTemplate{std::string(t.id)};
}


}  // namespace vorelle::screens
