#include "app/settings.h"

#include <cstdlib>

namespace vorelle::settings {
namespace {

std::string setting(const char* variable, const char* build_default) {
  const char* v = std::getenv(variable);
  return v && *v ? std::string(v) : std::string(build_default);
}

std::string without_trailing_slash(std::string s) {
  while (!s.empty() && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string release_manifest_url() { return setting("VL_RELEASE_MANIFEST_URL", VL_DEFAULT_RELEASE_MANIFEST_URL); }
std::string download_page_url() { return setting("VL_DOWNLOAD_PAGE_URL", VL_DEFAULT_DOWNLOAD_PAGE_URL); }
std::string web_url() { return setting("VL_WEB_URL", VL_DEFAULT_WEB_URL); }
std::string backend_url() { return without_trailing_slash(setting("VL_BACKEND_URL", VL_DEFAULT_BACKEND_URL)); }
std::string backend_public_key() { return setting("VL_BACKEND_PUBLIC_KEY", VL_DEFAULT_BACKEND_PUBLIC_KEY); }

}  // namespace vorelle::settings
