#pragma once
// The backend's base address and public key and the product's web address: build defaults
// (libs/vl_services/CMakeLists.txt), each overridden by an environment variable when it is set
// and not empty. The key is never logged nor put in an error text.

#include <string>

namespace vl_backend {

// The backend's origin without a trailing "/" (VL_BACKEND_URL); empty: not configured.
std::string base_url();
// The token sent with every backend call (VL_BACKEND_PUBLIC_KEY).
std::string public_key();
// The product's web address without a trailing "/" (VL_WEB_URL): share pages lie under "/s/".
std::string web_url();

}  // namespace vl_backend
