/*
 * Reads a whole Project from a JSON value through the generic record codec, which is instantiated
 * for Project at the end.
 */
#include "vl_project/project.h"

namespace vl_project {

// The scene part gives a layout its camera position entry when the saved data has none.
void Project::fix_after_read() {
  fix_config_after_read(config);
  fix_layouts_after_read(scenes);
}

vl::Result<Project, vl_json::Error> read_project_document(const vl_json::Value& document) {
  return vl_json::read_record<Project>(document);
}

}  // namespace vl_project

namespace vl_json {

template vl::Result<vl_project::Project, Error> read_record<vl_project::Project>(const Object&);
template vl::Result<vl_project::Project, Error> read_record<vl_project::Project>(const Value&);
template vl::Result<vl_project::Project, Error> read_record_text<vl_project::Project>(TextReader&);
template Value write_record<vl_project::Project>(const vl_project::Project&);

}  // namespace vl_json
