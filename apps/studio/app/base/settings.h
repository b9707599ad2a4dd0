#pragma once
// The addresses of the update check: build defaults (see apps/studio/CMakeLists.txt), each
// overridden by an environment variable, so tests and other builds point them elsewhere. The
// backend's address and key and the web address are the services' (vl_services/backend_settings.h).

#include <string>

namespace vorelle::base {

// The release manifest (VL_RELEASE_MANIFEST_URL).
std::string release_manifest_url();
// The product's download page, shown when an update cannot be installed here (VL_DOWNLOAD_PAGE_URL).
std::string download_page_url();

}  // namespace vorelle::base
