#pragma once
// What an open request can name: a video or package file, a Loom link, or a template by its
// open path; and the short name shown while it opens.

#include "vl_import/loom_import.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vl_services::templates {
struct StoryTemplate;
}

namespace vorelle::projects {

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
// What the program says of a chosen file that is no video it makes projects from.
inline constexpr std::string_view kVideosItOpens = "Vorelle opens videos in .mov, .mp4 or .m4v files";
// What the program says of a path that names nothing it can open.
inline constexpr std::string_view kOnlyProjectsAndVideos = "Only projects and videos (MP4, MOV, M4V) can be opened here";
// The alert of an open that failed: "Could not open <path>:" and, on the next line, why.
std::string could_not_open(const std::filesystem::path& path, std::string_view why);
// The link text, trimmed, when it names a Loom video.
using vl_import::loom_link;

}  // namespace vorelle::projects
