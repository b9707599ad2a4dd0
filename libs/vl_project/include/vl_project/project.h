#pragma once
// The project document of a version 4 package (project.json): the project the whole system
// edits, and the element of the editor's undo and redo stacks.

#include "vl_project/config.h"
#include "vl_project/scene.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_project {

struct Project {
  std::string version;  // "4.0.0"
  std::string id;
  std::string name;
  vl_json::DateTime created_at;
  vl_json::DateTime updated_at;
  std::optional<vl_json::DateTime> last_saved_at;
  Config config;
  std::vector<Scene> scenes;
  vl_json::Object data;  // named side documents, also filled from the package's data folder
  vl_json::Object extra;

  // Corrections applied to every project just read (of either version): a cursor size of 12
  // or less is multiplied by 16, and every scene layout's cutoutCamera object without
  // "cutoutCameraPositionX01" gets it with the integer 1.
  void fix_after_read();
  // A deep copy: nothing is shared with the source.
  Project clone() const { return *this; }
  // Every member, the extension lists and the kept keys: objects whatever their key order,
  // JSON numbers only of the same stored kind (1 is not 1.0), floats by IEEE (NaN never equal).
  static bool eq(const Project& a, const Project& b) { return a == b; }
  friend bool operator==(const Project&, const Project&) = default;
};

vl::Result<Project, vl_json::Error> read_project_document(const vl_json::Value& document);

}  // namespace vl_project

namespace vl_json {

template <>
struct RecordSpec<vl_project::Project> {
  using R = vl_project::Project;
  static constexpr std::string_view name = "Project";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{
      required("version", &R::version),
      required("id", &R::id),
      required("name", &R::name),
      required("createdAt", &R::created_at),
      required("updatedAt", &R::updated_at),
      optional("lastSavedAt", &R::last_saved_at),
      required("config", &R::config),
      required("scenes", &R::scenes),
      defaulted("data", &R::data, [] { return Object(); }),
  };
};

// The project's reading and writing are compiled once, in project.cpp: the tree of records
// below a project is most of the compile time of every file that reads or writes one.
extern template vl::Result<vl_project::Project, Error> read_record<vl_project::Project>(const Object&);
extern template vl::Result<vl_project::Project, Error> read_record<vl_project::Project>(const Value&);
extern template vl::Result<vl_project::Project, Error> read_record_text<vl_project::Project>(TextReader&);
extern template Value write_record<vl_project::Project>(const vl_project::Project&);

}  // namespace vl_json
