/*
 * Takes the backend's address, its public key and the web address from environment variables or
 * build-time defaults, without trailing slashes on the addresses, because callers append paths
 * that start with one.
 */
#include "vl_services/backend_settings.h"

#include "vl_core/env.h"

namespace vl_backend {

std::string base_url() {
  return vl::env::without_trailing_slashes(vl::env::value_or("VL_BACKEND_URL", VL_DEFAULT_BACKEND_URL));
}
std::string public_key() { return vl::env::value_or("VL_BACKEND_PUBLIC_KEY", VL_DEFAULT_BACKEND_PUBLIC_KEY); }
std::string web_url() { return vl::env::without_trailing_slashes(vl::env::value_or("VL_WEB_URL", VL_DEFAULT_WEB_URL)); }

}  // namespace vl_backend
