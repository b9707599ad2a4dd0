#include "app/settings.h"

#include "vl_core/env.h"

namespace vorelle::settings {

// Each setting is its variable's value; unset or empty: the build's default.
std::string release_manifest_url() { return vl::env::value_or("VL_RELEASE_MANIFEST_URL", VL_DEFAULT_RELEASE_MANIFEST_URL); }
std::string download_page_url() { return vl::env::value_or("VL_DOWNLOAD_PAGE_URL", VL_DEFAULT_DOWNLOAD_PAGE_URL); }
std::string web_url() { return vl::env::value_or("VL_WEB_URL", VL_DEFAULT_WEB_URL); }
std::string backend_url() {
  return vl::env::without_trailing_slashes(vl::env::value_or("VL_BACKEND_URL", VL_DEFAULT_BACKEND_URL));
}
std::string backend_public_key() { return vl::env::value_or("VL_BACKEND_PUBLIC_KEY", VL_DEFAULT_BACKEND_PUBLIC_KEY); }

}  // namespace vorelle::settings
