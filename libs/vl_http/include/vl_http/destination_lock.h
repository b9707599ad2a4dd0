#pragma once
// One download per destination at a time in this process: two jobs fetching the same file
// would otherwise write into the same ".part".

#include <filesystem>
#include <optional>
#include <stop_token>

namespace vl_http {

class DestinationLock {
 public:
  // Waits until no other holder has `destination`; nullopt when `stop` was triggered first.
  static std::optional<DestinationLock> acquire(const std::filesystem::path& destination, std::stop_token stop);
  DestinationLock(DestinationLock&& other) noexcept;
  DestinationLock& operator=(DestinationLock&&) = delete;
  ~DestinationLock();

 private:
  explicit DestinationLock(std::filesystem::path destination) : destination_(std::move(destination)) {}
  std::optional<std::filesystem::path> destination_;
};

}  // namespace vl_http
