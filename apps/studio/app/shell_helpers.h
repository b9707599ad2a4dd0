#pragma once
// Small helpers several screens share: path comparisons and names, the openable test, Loom
// links, the project folder picker, PowerShell quoting, a saturating cast, a picture of one
// monitor, and the crop helpers.

#include "ui/dialogs.h"
#include "ui/interact.h"
#include "ui/textures.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct ImDrawList;
namespace vl_platform {
class Desktop;
}
namespace vl_services::templates {
struct StoryTemplate;
}

namespace vorelle::app {

// Paths equal component by component: separators and a trailing separator do not count,
// letter case does.
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);
// The file name without its last extension: a name whose only dot is its first character
// stays whole, ".." and a path without a file name give "". Invalid UTF-8 is replaced.
std::string file_stem(const std::filesystem::path& path);
// The extension after the last dot of the file name ("" for ".vorelle", "..", or none).
std::string file_extension(const std::filesystem::path& path);

// The open paths of the template actions: "template:<id>" for a story template,
// "template-file:<path>" for a template the user saved.
inline constexpr std::string_view kStoryTemplatePrefix = "template:", kTemplateFilePrefix = "template-file:";
// The story template a "template:<id>" path names; none for any other path.
const vl_services::templates::StoryTemplate* story_template_of(const std::filesystem::path& path);

// The short name of something being opened, imported or shared: a story template's name for
// "template:<id>", the template file's stem for "template-file:<path>", else the path's stem.
std::string display_name(const std::filesystem::path& path);
// A video file, or a name whose extension, lower-cased, is "vorelle" or "roverireveze".
bool can_open(const std::filesystem::path& path);
// The link text, trimmed, when it names a Loom video.
std::optional<std::string> loom_link(std::string_view text);

// The folder picker of "Open Project…": the picked folder, or the nearest of its ancestors
// that is a package by name (so a folder inside a package opens the package).
std::optional<std::filesystem::path> pick_project_folder(ui::Dialogs& dialogs);
// The picker's rule for a picked folder.
std::filesystem::path package_of_pick(const std::filesystem::path& picked);

// The inside of a single-quoted PowerShell string: every single quote doubled, the
// typographic ones (U+2018 to U+201B) too, which PowerShell also reads as quotes.
std::string double_single_quotes(std::string_view text);

// The value toward zero as a 32-bit integer, the type's ends beyond its range; NaN gives 0.
std::int32_t saturate_i32(double v);

// A picture of the monitor whose logical top-left corner is nearest (x, y), in points.
std::optional<ui::Texture> screen_backdrop(ui::TextureStore& store, const vl_platform::Desktop& desktop, float x,
                                           float y);

}  // namespace vorelle::app

namespace vorelle::widgets {
// The path as a "file:" URI for the image loaders.
std::string file_uri(const std::filesystem::path& path);
}  // namespace vorelle::widgets

namespace vorelle::editor {

// A crop rectangle as fractions of the recording: 0.05 <= w, h <= 1, 0 <= x <= 1 - w,
// 0 <= y <= 1 - h.
struct Crop {
  double x = 0, y = 0, w = 1, h = 1;
  friend bool operator==(const Crop&, const Crop&) = default;
};
Crop clamp_crop(Crop c);
// `hx`, `vy`: the edge dragged per axis (1 far, -1 near, 0 none; both 0 moves the whole).
Crop drag_crop(std::int8_t hx, std::int8_t vy, Crop c, double dx, double dy);
void paint_crop_frame(ImDrawList* painter, ui::Rect rect, std::uint32_t color, bool thirds);

}  // namespace vorelle::editor
