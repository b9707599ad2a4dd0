#pragma once
// One lock per package folder within this process: saves of the same folder share temporary
// file names, so two at once would break each other.

#include <filesystem>
#include <memory>
#include <mutex>

namespace vl_project::package {

// Held while alive. The same thread may take it again (a caller holding it may save).
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);

 private:
  std::shared_ptr<std::recursive_mutex> mutex_;
  std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace vl_project::package
