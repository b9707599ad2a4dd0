#include "vl_agent/project_document.h"

#include "vl_project/config.h"
#include "vl_project/scene.h"

namespace vl_agent::json {

namespace pj = vl_json;

Value project_to_value(const vl_project::Project& project) {
  Value document = pj::write_record(project);
  // The configuration as every writer of it gives it: a colour-grade wheel element that is not
  // finite becomes the neutral grade's, like any other number, so the document reads back.
  document.as_object().insert("config", vl_project::write_config(project.config));
  return document;
}

vl::Result<vl_project::Project, Error> project_from_value(const Value& document) {
  return vl_project::read_project_document(document);
}

vl::Result<vl_project::Config, Error> config_from_value(const Value& config) {
  return vl_project::read_grouped_config(config);
}

vl::Result<vl_project::Scene, Error> scene_from_value(const Value& scene) { return pj::read_record<vl_project::Scene>(scene); }

std::string_view setting_label(std::string_view path) {
  constexpr std::string_view kConfig = "/config/";
  while (path.starts_with(kConfig)) path.remove_prefix(kConfig.size());
  while (path.starts_with('/')) path.remove_prefix(1);
  return path;
}

}  // namespace vl_agent::json
