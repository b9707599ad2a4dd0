#pragma once
// One page of results of the backend's "jamendo" and "unsplash" functions.

#include <cstdint>
#include <vector>

namespace vl_services::music {

template <class T>
struct SearchReply {
  std::vector<T> results;
  std::uint32_t total_pages = 0;
  friend bool operator==(const SearchReply&, const SearchReply&) = default;
};

}  // namespace vl_services::music
