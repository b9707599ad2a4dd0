// import_file: a file on the computer, or an audio link, copied into the project's assets and
// used as the background image, the music or the camera's look.

#include "host_tools.h"
#include "item_executors.h"

#include "vl_agent/tool_args.h"
#include "vl_core/unicode.h"

#include <array>

namespace vl_agent::tools {

namespace pj = vl_json;

namespace {

using Apply = void (*)(vl_project::Project&, const std::string&);

// One accepted `use_as` value and the change that puts the imported file to that use.
struct ImportUse {
  std::string_view name;
  Apply apply;
};

// The table decides which `use_as` names exist; import_file_tool searches it and calls the entry's
// function with the file name the host returned.
const std::array<ImportUse, 3> kUses{{
    {"music",
     [](vl_project::Project& project, const std::string& file) {
       vl_project::AudioConfig& audio = project.config.audio;
       audio.background_audio_file_name = file;
       // Newly imported music should be heard, so it is unmuted and a volume below 0.2 is raised
       // to 0.3, while one of 0.2 or more stays.
       audio.mute_background_audio = false;
       items::make_audible(audio);
     }},
    {"camera_look", [](vl_project::Project& project, const std::string& file) { project.config.camera.lut = file; }},
    {"background",
     [](vl_project::Project& project, const std::string& file) {
       vl_project::Background& background = project.config.styles.background;
       // The type is switched along with the image, so that the two fields agree.
       background.type = "image";
       background.image = pj::Value(file);
     }},
}};

bool is_link(std::string_view path) {
  const std::string_view trimmed = vl::unicode::trim(path);
  return trimmed.starts_with("https://") || trimmed.starts_with("http://");
}

}  // namespace

// Checks the arguments, has the host bring the file in, then applies it. The project is changed
// only after the host has succeeded, so an error on the way leaves it as it was.
ToolResult import_file_tool(ToolContext& context, const pj::Value& input) {
  const std::optional<std::string_view> path = text_member(input, "path");
  if (!path) return vl::Err(std::string("`path` is required"));
  const std::optional<std::string_view> use_as = text_member(input, "use_as");
  if (!use_as) return vl::Err(std::string("`use_as` is required"));
  const ImportUse* use = nullptr;
  for (const ImportUse& u : kUses)
    if (u.name == *use_as) use = &u;
  // An unknown use is refused before the host is asked, so no file is imported without a place for
  // it.
  if (!use) return vl::Err("unknown use_as " + std::string(*use_as));
  const bool link = is_link(*path);
  if (link && use->name != "music")
    return vl::Err(std::string("only music can be imported from a link; for a background photo use search_photos"));
  auto host = require_host(context);
  if (!host) return vl::Err(std::move(host.error()));
  auto file = link ? (*host)->import_link(*path) : (*host)->import_path(*path);
  if (!file) return vl::Err(std::move(file.error()));
  use->apply(context.project, *file);
  return ToolOutput::changed(pj::Object{{"fileName", pj::Value(*file)}}, "Imported " + *file);
}

}  // namespace vl_agent::tools
