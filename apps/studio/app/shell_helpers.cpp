/*
 * Gathers stateless helpers for paths, links, text, monitor pictures and crops. The path helpers
 * build on one another: last_name feeds file_stem and file_extension, which in turn decide display
 * names, what can be opened and which folder counts as a package. Template actions travel as paths
 * with a text prefix, so those prefixes are tested before a path is read as a file name. The crop
 * functions work in fractions of the recording, while paint_crop_frame takes a rectangle already
 * in screen coordinates.
 */
#include "app/shell_helpers.h"

#include "app/theme.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/loom_link.h"
#include "vl_capture/win.h"
#include "vl_core/known_folders.h"
#include "vl_core/unicode.h"
#include "vl_services/templates.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorelle::app {
namespace fs = std::filesystem;

// Compares the text of the paths only: links are not resolved and "a/./b" differs from "a/b". A
// trailing separator yields an empty last component, which is dropped before comparing.
bool same_path(const fs::path& a, const fs::path& b) {
  auto parts = [](const fs::path& p) {
    std::vector<fs::path> out;
    for (const fs::path& c : p)
      if (!c.empty()) out.push_back(c);
    return out;
  };
  return parts(a) == parts(b) && a.is_absolute() == b.is_absolute();
}

namespace {
// The last named component: a trailing separator does not hide it ("a/b/" names "b").
std::string last_name(const fs::path& path) {
  // relative_path leaves out the root, so "/" has no name and gives "".
  std::string name;
  for (const fs::path& c : path.relative_path())
    if (!c.empty()) name = c.string();
  return name;
}
}  // namespace

std::string file_stem(const fs::path& path) {
  const std::string name = last_name(path);
  if (name.empty() || name == "." || name == "..") return "";
  const std::size_t dot = name.rfind('.');
  // "talk.final.mp4" becomes "talk.final"; a dot at index 0 starts a hidden name, not an
  // extension, so ".vorelle" stays whole.
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return vl::unicode::to_valid_utf8(stem);
}

std::string file_extension(const fs::path& path) {
  const std::string name = last_name(path);
  if (name == "..") return "";
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot + 1);
}

const vl_services::templates::StoryTemplate* story_template_of(const fs::path& path) {
  const std::string text = path.string();
  // "template-file:" paths fail this test, as they have '-' where the prefix has ':', so the two
  // kinds cannot be confused.
  if (!vl::unicode::is_valid_utf8(text) || !text.starts_with(kStoryTemplatePrefix)) return nullptr;
  return vl_services::templates::story_templates(std::string_view(text).substr(kStoryTemplatePrefix.size()));
}

std::string display_name(const fs::path& path) {
  if (const auto* t = story_template_of(path)) return std::string(t->name);
  const std::string text = path.string();
  // The size test lets a bare "template-file:" with no path behind it fall through to the plain
  // stem.
  if (text.size() > kTemplateFilePrefix.size() && text.starts_with(kTemplateFilePrefix))
    return file_stem(fs::path(text.substr(kTemplateFilePrefix.size())));
  // A drive-less root or a path ending in a separator has no file name here either.
  return file_stem(path);
}

bool can_open(const fs::path& path) {
  if (vl_capture::import::is_video_file(path)) return true;
  const std::string ext = vl::unicode::to_lower(file_extension(path));
  return ext == "vorelle" || ext == "roverireveze";
}

std::optional<std::string> loom_link(std::string_view text) {
  const std::string valid = vl::unicode::to_valid_utf8(text);
  // The parsed id serves only as the test; the caller gets the whole trimmed link.
  if (!vl_capture::loom::parse_video_id(valid)) return std::nullopt;
  return std::string(vl::unicode::trim(valid));
}

fs::path package_of_pick(const fs::path& picked) {
  // Climbs from the picked folder: "/v/Demo.vorelle/media" gives "/v/Demo.vorelle". With no
  // package on the way the pick itself is returned.
  for (fs::path p = picked; !p.empty(); p = p.parent_path()) {
    const std::string ext = file_extension(p);
    if (ext == "vorelle" || ext == "roverireveze") return p;
    // The root is its own parent, so without this break the loop would never end on an absolute
    // path.
    if (p == p.parent_path()) break;
  }
  return picked;
}

std::optional<fs::path> pick_project_folder(ui::Dialogs& dialogs) {
  ui::DialogRequest r{ui::DialogRequest::Kind::PickFolder, "Open a Vorelle or Roveri Reveze project", {}, {}};
  const fs::path projects = vl::projects_dir();
  // With the error code a missing projects folder does not throw; the dialog is then asked without
  // a start folder.
  std::error_code ec;
  // A link to a folder does not count as the folder.
  if (fs::is_directory(fs::symlink_status(projects, ec))) r.start_folder = projects;
  auto picked = dialogs.ask(r);
  if (!picked) return std::nullopt;
  return package_of_pick(*picked);
}

std::string double_single_quotes(std::string_view text) {
  std::string out;
  // next_scalar moves i past one character, and piece is that character's own bytes, so a
  // typographic quote is doubled as itself and "it's" becomes "it''s".
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t c = vl::unicode::next_scalar(text, i);
    const std::string_view piece = text.substr(at, i - at);
    out += piece;
    if (c == U'\'' || (c >= 0x2018 && c <= 0x201B)) out += piece;
  }
  return out;
}

std::int32_t saturate_i32(double v) {
  // The range is tested before the cast because converting NaN or an out-of-range double to an
  // integer is undefined behaviour.
  if (std::isnan(v)) return 0;
  if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  if (v <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);  // toward zero
}

std::optional<ui::Texture> screen_backdrop(ui::TextureStore& store, const vl_platform::Desktop& desktop, float x,
                                           float y) {
  const auto monitors = vl_capture::win::list_monitors(desktop);
  if (monitors.empty()) return std::nullopt;
  const vl_capture::win::MonitorInfo* best = nullptr;
  double best_d = 0;
  for (const auto& m : monitors) {
    // Bounds are in pixels but x and y in points, hence the division: a corner at pixel 3840 with
    // scale 2 compares as 1920. On equal distances the earlier monitor wins.
    const double d = std::abs(m.bounds.x / m.scale - x) + std::abs(m.bounds.y / m.scale - y);
    if (!best || d < best_d) best = &m, best_d = d;
  }
  const auto& b = best->bounds;
  // The capture takes the bounds in pixels, undivided by the scale.
  auto pixels = vl_capture::win::capture_screen_area(desktop, saturate_i32(b.x), saturate_i32(b.y),
                                                       saturate_i32(b.width), saturate_i32(b.height));
  if (!pixels || pixels->width == 0 || pixels->height == 0) return std::nullopt;
  return store.upload(*pixels);
}

}  // namespace vorelle::app

namespace vorelle::widgets {

std::string file_uri(const std::filesystem::path& path) {
  std::string s = vl::unicode::to_valid_utf8(path.string());
  std::replace(s.begin(), s.end(), '\\', '/');
  while (s.starts_with("//?/")) s.erase(0, 4);
  return s.starts_with("/") ? "file://" + s : "file:///" + s;
}

}  // namespace vorelle::widgets

namespace vorelle::editor {

// Sizes are clamped before positions, whose upper limits depend on them: x 0.9 with w 0.5 moves
// back to 0.5.
Crop clamp_crop(Crop c) {
  c.w = std::clamp(c.w, 0.05, 1.0);
  c.h = std::clamp(c.h, 0.05, 1.0);
  c.x = std::clamp(c.x, 0.0, 1.0 - c.w);
  c.y = std::clamp(c.y, 0.0, 1.0 - c.h);
  return c;
}

namespace {
// One axis of an edge drag: `pos`, `size` move as the edge `edge` moves by `d`.
void drag_axis(std::int8_t edge, double& pos, double& size, double d) {
  // The opposite edge stays put and the size never falls below 0.05. From pos 0.2 and size 0.5, d
  // = 0.6 takes the far edge to 1.0 (size 0.8), or the near edge to 0.65 (size 0.05). The crop
  // must already be within its ranges, or the clamp limits could cross.
  if (edge == 1) {
    const double far = std::clamp(pos + size + d, pos + 0.05, 1.0);
    size = far - pos;
  } else if (edge == -1) {
    const double far = pos + size;
    const double near = std::clamp(pos + d, 0.0, far - 0.05);
    size = far - near;
    pos = near;
  }
}
}  // namespace

Crop drag_crop(std::int8_t hx, std::int8_t vy, Crop c, double dx, double dy) {
  // A whole move keeps the size and stops at the recording's borders.
  if (hx == 0 && vy == 0) return clamp_crop({c.x + dx, c.y + dy, c.w, c.h});
  drag_axis(hx, c.x, c.w, dx);
  drag_axis(vy, c.y, c.h, dy);
  return c;
}

void paint_crop_frame(ImDrawList* dl, ui::Rect r, std::uint32_t color, bool thirds) {
  const theme::Rgba text = theme::ACTIVE_PALETTE.color(theme::role::Text);
  // Scales all four channels, alpha included, to 35 percent, rounding to nearest: 255 becomes 89.
  auto faded = [](std::uint8_t c) { return std::uint8_t(std::clamp(c * 0.35 + 0.5, 0.0, 255.0)); };
  if (thirds) {
    const std::uint32_t line = theme::pack({faded(text.r), faded(text.g), faded(text.b), faded(text.a)});
    for (int i = 1; i <= 2; ++i) {
      const float x = r.min.x + r.width() * i / 3, y = r.min.y + r.height() * i / 3;
      dl->AddLine(ImVec2(x, r.min.y), ImVec2(x, r.max.y), line, 1);
      dl->AddLine(ImVec2(r.min.x, y), ImVec2(r.max.x, y), line, 1);
    }
  }
  dl->AddRect(ImVec2(r.min.x, r.min.y), ImVec2(r.max.x, r.max.y), color, 0, 0, 1.5f);
  const std::uint32_t fill = theme::pack(text);
  const float xs[] = {r.min.x, r.center().x, r.max.x}, ys[] = {r.min.y, r.center().y, r.max.y};
  for (float x : xs)
    for (float y : ys) {
      // The 3 × 3 grid without its centre leaves eight handles, on the corners and edge middles.
      // They are drawn last so they cover the frame and the lines.
      if (x == r.center().x && y == r.center().y) continue;
      dl->AddRectFilled(ImVec2(x - 4.5f, y - 4.5f), ImVec2(x + 4.5f, y + 4.5f), fill, 2);
      dl->AddRect(ImVec2(x - 4.5f, y - 4.5f), ImVec2(x + 4.5f, y + 4.5f), color, 2, 0, 1);
    }
}

}  // namespace vorelle::editor
