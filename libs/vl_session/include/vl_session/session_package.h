#pragma once
// The documents of one opened project package, as the package layer reads and saves them.

#include "vl_project/package.h"

namespace vl_session {

struct SessionPackage : vl_project::ProjectPackage {};

}  // namespace vl_session
