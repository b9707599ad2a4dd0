#pragma once
// The user's saved templates (folders "<name>.vorelletemplate" in "Vorelle Templates" beside the
// presets folder in the documents folder) and the nine built-in story templates.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl_services::templates {

// "Vorelle Templates" in the documents folder (the presets folder's parent); none without one.
// Not created here.
std::optional<std::filesystem::path> templates_dir();

// A folder entry whose extension is exactly "vorelletemplate" and that holds a regular file
// "project.json".
bool is_template_file(const std::filesystem::path& path);

struct UserTemplate {
  std::string name;  // the folder name without its last extension, invalid UTF-8 replaced
  std::filesystem::path path;
  friend bool operator==(const UserTemplate&, const UserTemplate&) = default;
};

// The templates of `folder`, sorted stably by their lower-cased names; empty when the folder
// cannot be read.
std::vector<UserTemplate> list_templates(const std::filesystem::path& folder);

struct Glow {
  std::string_view color;  // "#rrggbb"
  double x = 0, y = 0;     // centre, fractions of the picture's width and height
  double radius = 0;       // fraction of the picture's height
};

// How the beats of a story are labelled: none, a prefix numbered per beat, or three labels.
struct BeatLabels {
  enum class Kind { None, Numbered, Fixed } kind = Kind::None;
  std::string_view prefix;
  std::array<std::string_view, 3> labels{};
};

struct StoryTemplate {
  BeatLabels beat_labels;
  std::string_view id;
  std::string_view name;
  std::string_view description;
  std::string_view background;
  std::array<Glow, 2> glows;
  std::string_view accent;
  std::string_view card;
  std::string_view title_animation;  // "zoom", "rise" or "fade"
  double fraction_a = 0.22, fraction_b = 0.046;
};

// The table, in the gallery's order.
const std::array<StoryTemplate, 9>& story_template_table();
// The entry whose id equals `id` trimmed and lower-cased; none otherwise.
const StoryTemplate* story_templates(std::string_view id);

}  // namespace vl_services::templates
