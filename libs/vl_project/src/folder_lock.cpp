/*
 * Gives each folder one recursive mutex within the process, held for as long as a FolderLock
 * lives. A registry maps the folder's normalised path to a weak pointer, so a mutex goes away with
 * its last holder.
 */
#include "vl_project/folder_lock.h"

#include <map>
#include <string>

namespace vl_project::package {
namespace {

// Two spellings of one folder ("a/b", "a/./b/") must find the same lock.
std::string folder_key(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(folder, ec);
  // If the path cannot be resolved on disk, the key comes from its text alone.
  if (ec) p = std::filesystem::absolute(folder, ec).lexically_normal();
  std::string key = p.native();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

std::shared_ptr<std::recursive_mutex> mutex_for(const std::filesystem::path& folder) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::weak_ptr<std::recursive_mutex>> registry;
  const std::lock_guard guard(registry_mutex);
  // Drops the entries of released folders, so the map does not grow with every folder ever locked.
  std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<std::recursive_mutex>& slot = registry[folder_key(folder)];
  auto mutex = slot.lock();
  if (!mutex) {
    mutex = std::make_shared<std::recursive_mutex>();
    slot = mutex;
  }
  return mutex;
}

}  // namespace

// The second initialiser uses mutex_, so mutex_ must be declared before lock_. Waiting for the
// folder happens after the registry mutex is released.
FolderLock::FolderLock(const std::filesystem::path& folder) : mutex_(mutex_for(folder)), lock_(*mutex_) {}

}  // namespace vl_project::package
