/*
 * Gives the host names and site links of outside services, each from an environment variable with
 * a built-in default.
 */
#include "vl_services/music/hosts.h"

#include "vl_core/env.h"

namespace vl_services::hosts {

// Compared with the bare host of a link, so an override must carry no scheme or slash.
std::string jamendo_domain() { return vl::env::value_or("VL_JAMENDO_DOMAIN", VL_DEFAULT_JAMENDO_DOMAIN); }
std::string jamendo_site() { return vl::env::value_or("VL_JAMENDO_SITE", VL_DEFAULT_JAMENDO_SITE); }
std::string cc_domain() { return vl::env::value_or("VL_CC_DOMAIN", VL_DEFAULT_CC_DOMAIN); }
std::string dropbox_domain() { return vl::env::value_or("VL_DROPBOX_DOMAIN", VL_DEFAULT_DROPBOX_DOMAIN); }
std::string unsplash_image_host() {
  return vl::env::value_or("VL_UNSPLASH_IMAGE_HOST", VL_DEFAULT_UNSPLASH_IMAGE_HOST);
}
std::string unsplash_site() { return vl::env::value_or("VL_UNSPLASH_SITE", VL_DEFAULT_UNSPLASH_SITE); }

}  // namespace vl_services::hosts
