#pragma once
// The project as the agent shows it to the model: one insertion-ordered JSON document, laid out
// like the document of project.json, that get_config reads at a JSON pointer and patch_project
// edits and reads back. Both directions are the package's own codec; the document differs from
// what a save writes in three points only:
//   - lastSavedAt is the project's own (null when it has none), not the moment of a save;
//   - whole floats stay floats (1500.0), where the save writes integers;
//   - it is the bare document, with no envelope around it.
// Errors carry the readers' bare messages: the input is a value, so there is no position.

#include "vl_core/result.h"
#include "vl_json/error.h"
#include "vl_json/object_ops.h"
#include "vl_json/value.h"
#include "vl_project/project.h"

#include <string_view>

namespace vl_agent::json {

using Value = vl_json::Value;
using Error = vl_json::Error;

// The whole document: version, id, name, createdAt, updatedAt, lastSavedAt, config, scenes,
// data, then the project's kept keys. Writing cannot fail: every key is text, and a number
// that is not finite is written as its field's default so that the document reads back.
Value project_to_value(const vl_project::Project& project);

// A (patched) document back into a project, through the package's readers: the first fault
// gives the reader's message ("missing field `name`"), and no project.
vl::Result<vl_project::Project, Error> project_from_value(const Value& document);

// The value under "config" as the grouped configuration reader reads it.
vl::Result<vl_project::Config, Error> config_from_value(const Value& config);
// One element of "scenes" ("invalid type: ..., expected struct Scene" when it is no object).
vl::Result<vl_project::Scene, Error> scene_from_value(const Value& scene);

// Deep copies. Our values are always finite, so a copy cannot fail.
inline Value value_to_value(const Value& v) { return vl_json::value_clone(v); }
inline Value array_to_value(const vl_json::Array& items) { return Value(vl_json::value_clone(items)); }

// The label of a patched path in the patch tool's summary: every leading "/config/" taken off,
// then every leading "/" ("/config/cursor/size" -> "cursor/size", "//config/x" -> "config/x").
std::string_view setting_label(std::string_view path);

}  // namespace vl_agent::json
