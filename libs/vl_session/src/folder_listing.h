#pragma once
// Listing a folder the way the asset catalogues and the wallpaper scan do: a folder that cannot
// be listed yields nothing, and the listing stops at an entry that fails to read.

#include <filesystem>
#include <system_error>

namespace vl_session {

template <class F>
void each_entry(const std::filesystem::path& folder, F&& f) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    f(it->path());
  }
}

}  // namespace vl_session
