#pragma once
// The addresses and keys the program talks to: build defaults (see apps/studio/CMakeLists.txt),
// each overridden by an environment variable, so tests and other builds point them elsewhere.

#include <string>

namespace vorelle::settings {

// The release manifest (VL_RELEASE_MANIFEST_URL).
std::string release_manifest_url();
// The product's download page, shown when an update cannot be installed here (VL_DOWNLOAD_PAGE_URL).
std::string download_page_url();
// The product's web address (VL_WEB_URL).
std::string web_url();
// The backend's base address, without a trailing "/" (VL_BACKEND_URL).
std::string backend_url();
// The backend's public key (VL_BACKEND_PUBLIC_KEY).
std::string backend_public_key();

}  // namespace vorelle::settings
