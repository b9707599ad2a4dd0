#pragma once
// The arguments with which test fixtures run ffmpeg.

#include <string>
#include <vector>

namespace vl::testing {

// ffmpeg's arguments for making a fixture: no banner, errors only, outputs overwritten, then
// `args`.
inline std::vector<std::string> quiet_ffmpeg_args(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-hide_banner", "-loglevel", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

}  // namespace vl::testing
