/*
 * Reads a preset folder and turns a config error, which the project layer reports inside an
 * otherwise successful result, into a plain failure that names the folder's meta.json.
 */
#include "vl_services/preset.h"

namespace vl_services::preset {
namespace project_preset = vl_project::preset;

vl::Result<project_preset::Preset, vl_project::Error> read_preset(const std::filesystem::path& folder) {
  auto read = project_preset::read_preset(folder, project_preset::DescriptionRead::FromValue);
  if (!read) return read;
  if (read->config_error)
    return vl::Err(vl_project::Error::json_in(folder / "meta.json", vl_json::Error{*read->config_error}));
  return read;
}

}  // namespace vl_services::preset
