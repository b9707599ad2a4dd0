/*
 * Makes a new package description, stamped with the current time.
 */
#include "vl_project/package_meta.h"

namespace vl_project {

PackageMeta PackageMeta::create() {
  return {std::string(kApplicationVersionLabel), "4.0.0", vl_json::DateTime::now(), vl_json::Object()};
}

}  // namespace vl_project
