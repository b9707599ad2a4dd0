#include "vl_project/project.h"

namespace vl_project {

void Project::fix_after_read() {
  fix_config_after_read(config);
  fix_layouts_after_read(scenes);
}

vl::Result<Project, json::Error> read_project_document(const json::Value& document) {
  return json::read_record<Project>(document);
}

}  // namespace vl_project
