#pragma once
// The documents of one opened project package.

#include <filesystem>
#include <optional>
#include <vector>

#include "vl_project/json/value.h"
#include "vl_project/project.h"
#include "vl_project/recording/metadata.h"

namespace vl_session {

struct SessionPackage {
  vl_project::Project project;  // with the data folder's documents in `data`
  std::filesystem::path dir;
  vl_project::json::Value meta;  // meta.json's document, or a fresh description
  std::vector<vl_project::json::Value> markers;
  std::optional<vl_project::recording::RecordingMetadata> recording;
  bool migrated = false;  // read from an older layout; written as version 4 at the next save
};

}  // namespace vl_session
