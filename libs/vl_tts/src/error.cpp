/*
 * Puts an argument in place of a message pattern's first "{}"; without one the pattern comes back
 * unchanged.
 */
#include "vl_tts/error.h"

namespace vl_tts {

std::string fill(std::string_view pattern, std::string_view arg) {
  std::string out(pattern);
  if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, arg);
  return out;
}

}  // namespace vl_tts
