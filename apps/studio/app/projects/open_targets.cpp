/*
 * Sorts open requests by their text, such as a template prefix or a package extension, and words
 * what is shown for them. Nothing here opens the request itself.
 */
#include "app/projects/open_targets.h"

#include "app/base/path_names.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_core/unicode.h"
#include "vl_services/templates.h"

namespace vorelle::projects {
namespace fs = std::filesystem;

const vl_services::templates::StoryTemplate* story_template_of(const fs::path& path) {
  const std::string text = path.string();
  if (!vl::unicode::is_valid_utf8(text) || !text.starts_with(kStoryTemplatePrefix)) return nullptr;
  // "template:abc" looks up "abc"; a "template-file:" path does not begin with "template:" and was
  // turned away above.
  return vl_services::templates::story_templates(std::string_view(text).substr(kStoryTemplatePrefix.size()));
}

std::string display_name(const fs::path& path) {
  if (const auto* t = story_template_of(path)) return std::string(t->name);
  const std::string text = path.string();
  // The size test sends a bare prefix with no path after it to the general case below.
  if (text.size() > kTemplateFilePrefix.size() && text.starts_with(kTemplateFilePrefix))
    return base::file_stem(fs::path(text.substr(kTemplateFilePrefix.size())));
  // A drive-less root or a path ending in a separator has no file name here either.
  return base::file_stem(path);
}

bool can_open(const fs::path& path) {
  if (vl_capture::import::is_video_file(path)) return true;
  const std::string ext = vl::unicode::to_lower(base::file_extension(path));
  // Compared without a dot and in lower case, so "Talk.VORELLE" passes.
  return ext == "vorelle" || ext == "roverireveze";
}

std::string could_not_open(const fs::path& path, std::string_view why) {
  return "Could not open " + path.string() + ":\n" + std::string(why);
}

}  // namespace vorelle::projects
