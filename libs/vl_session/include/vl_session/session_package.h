#pragma once
// The documents of one opened project package, as the package layer reads and saves them.

#include "vl_project/package.h"

namespace vl_session {

struct SessionPackage : vl_project::ProjectPackage {
  // Read from an older layout (the version text does not begin "4."); written as version 4 at
  // the next save.
  bool migrated = false;
};

}  // namespace vl_session
