#pragma once
// The outside hosts the music and photo services test links against: build defaults
// (libs/vl_services/CMakeLists.txt), each overridden by its environment variable when set and
// not empty. Tests name "127.0.0.1:PORT" of a local server.

#include <string>

namespace vl_services::hosts {

std::string jamendo_domain();       // VL_JAMENDO_DOMAIN: track and cover links
std::string jamendo_site();         // VL_JAMENDO_SITE: named in a credit without a page
std::string cc_domain();            // VL_CC_DOMAIN: licence links
std::string dropbox_domain();       // VL_DROPBOX_DOMAIN: shared links made direct
std::string unsplash_image_host();  // VL_UNSPLASH_IMAGE_HOST: the only host photos come from
std::string unsplash_site();        // VL_UNSPLASH_SITE: linked in a photo credit

}  // namespace vl_services::hosts
