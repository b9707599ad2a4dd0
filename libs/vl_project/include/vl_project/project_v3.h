#pragma once
// The project document of a version 3 package, as read and before migration: a flat
// configuration and the older scene layout. migrate_v3_project turns it into a Project.

#include "vl_project/flat_config.h"
#include "vl_project/project.h"
#include "vl_project/scene_v3.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_project {

struct ProjectV3 {
  std::string id;
  std::string name;
  vl_json::DateTime created_at;
  vl_json::DateTime updated_at;
  std::optional<vl_json::DateTime> last_saved_at;
  flat::Config config;
  vl_json::Object meta;
  std::vector<SceneV3> scenes;
  vl_json::Object extra;  // a "version" or "data" key of the document lands here
  friend bool operator==(const ProjectV3&, const ProjectV3&) = default;
};

vl::Result<ProjectV3, vl_json::Error> read_project_v3_document(const vl_json::Value& document);

// The version 4 project of a version 3 document: version "4.0.0", the grouped configuration
// built from the flat keys (every key the table does not name keeps its new-project default),
// the scenes converted, data holding only "recordingFlags" from the old meta, and the kept keys
// without "version" and "data". Never fails.
Project migrate_v3_project(ProjectV3 document);
// The configuration part of the migration.
Config config_from_flat(const flat::Config& flat);

}  // namespace vl_project

namespace vl_json {

template <>
struct RecordSpec<vl_project::ProjectV3> {
  using R = vl_project::ProjectV3;
  static constexpr std::string_view name = "Project";  // the same words as the version 4 record
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{
      required("id", &R::id),
      required("name", &R::name),
      required("createdAt", &R::created_at),
      required("updatedAt", &R::updated_at),
      optional("lastSavedAt", &R::last_saved_at),
      required("config", &R::config),
      defaulted("meta", &R::meta, [] { return Object(); }),
      required("scenes", &R::scenes),
  };
};

}  // namespace vl_json
