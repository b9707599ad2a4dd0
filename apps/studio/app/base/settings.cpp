#include "app/base/settings.h"

#include "vl_core/env.h"

namespace vorelle::base {

// Each setting is its variable's value; unset or empty: the build's default.
std::string release_manifest_url() { return vl::env::value_or("VL_RELEASE_MANIFEST_URL", VL_DEFAULT_RELEASE_MANIFEST_URL); }
std::string download_page_url() { return vl::env::value_or("VL_DOWNLOAD_PAGE_URL", VL_DEFAULT_DOWNLOAD_PAGE_URL); }

}  // namespace vorelle::base
