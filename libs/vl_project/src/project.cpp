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

namespace vl_project::json {

template vl::Result<Project, Error> read_record<Project>(const Object&);
template vl::Result<Project, Error> read_record<Project>(const Value&);
template vl::Result<Project, Error> read_record_text<Project>(TextReader&);
template Value write_record<Project>(const Project&);

}  // namespace vl_project::json
