#pragma once
// The package description kept in a package's meta.json.

#include "vl_json/record.h"

#include <string>

namespace vl_project {

struct PackageMeta {
  std::string version;           // the label of the application that made the package
  std::string required_version;  // the oldest application that opens it
  vl_json::DateTime created_at;
  vl_json::Object extra;
  // The description of a package made now by this application.
  static PackageMeta create();
  friend bool operator==(const PackageMeta&, const PackageMeta&) = default;
};

inline constexpr std::string_view kApplicationVersionLabel = "4.0.4-4926";

}  // namespace vl_project

namespace vl_json {

template <>
struct RecordSpec<vl_project::PackageMeta> {
  using R = vl_project::PackageMeta;
  static constexpr std::string_view name = "PackageMeta";
  static constexpr auto extra = &R::extra;
  static constexpr auto fields = vl_json::Fields{
      required("version", &R::version),
      required("requiredVersion", &R::required_version),
      required("createdAt", &R::created_at),
  };
};

}  // namespace vl_json
