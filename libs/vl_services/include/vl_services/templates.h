#pragma once
// The user's saved templates (folders "<name>.vorelletemplate" in "Vorelle Templates" beside the
// presets folder in the documents folder) and the nine built-in story templates.

#include "vl_core/result.h"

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

// Whether `a` sorts before `b` in the templates list: both lower-cased by the full Unicode
// mapping, then compared as UTF-8 bytes (so "ä..." comes after "z..."; a prefix comes first).
bool by_lowercase_name(std::string_view a, std::string_view b);

// The templates of `folder`, sorted stably by_lowercase_name (names equal when lower-cased
// keep the folder listing's order); empty when the folder cannot be read.
std::vector<UserTemplate> list_templates(const std::filesystem::path& folder);

// A name for a template: letters, digits (any script), spaces, "-", "_" and "." kept, anything
// else a space; words joined by single spaces; "Template video" when nothing is left; at most
// 60 characters.
std::string template_name(std::string_view text);
// folder/"name.extension", else "name 2.extension", "name 3.extension" ...: the first free one.
std::filesystem::path unique_path(const std::filesystem::path& folder, std::string_view name,
                                  std::string_view extension);
// Copies a package folder's tree (links to folders copied as files, not followed) without any
// "project.json.bak". The first failure ends it; what was copied stays for the caller.
std::error_code copy_package_dir(const std::filesystem::path& from, const std::filesystem::path& to);

// Copies the project at `project` into `templates_folder` as "<cleaned name>.vorelletemplate";
// the path made, or a message. The project is not touched; a failed copy leaves nothing.
vl::Result<std::filesystem::path, std::string> save_as_template(const std::filesystem::path& project,
                                                                std::string_view name,
                                                                const std::filesystem::path& templates_folder);
// A new package in `projects_folder` named after the template (Launch, Launch 2 ...) with a
// new id and that name; the path made, or a message. A failure leaves nothing behind.
vl::Result<std::filesystem::path, std::string> new_project_from_template(const std::filesystem::path& template_folder,
                                                                         const std::filesystem::path& projects_folder);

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
