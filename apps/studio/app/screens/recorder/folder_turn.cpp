#include "app/screens/recorder/folder_turn.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace vorelle::recorder {
namespace {

// The last turn queued at each folder that is not over yet.
struct Last {
  std::uint64_t number;
  std::shared_future<void> over;
};
struct Turns {
  std::mutex mutex;
  std::uint64_t queued = 0;
  std::map<std::filesystem::path, Last> last;
};
// Never destroyed: a left start's thread ends its turn whenever the disk lets it, which may be
// while the process exits.
Turns& turns() {
  static auto* t = new Turns;
  return *t;
}

}  // namespace

FolderTurn FolderTurn::queue(const std::filesystem::path& folder) {
  FolderTurn turn;
  turn.folder_ = folder.lexically_normal();
  turn.held_ = true;
  Turns& t = turns();
  std::lock_guard lock(t.mutex);
  turn.number_ = ++t.queued;
  Last mine{turn.number_, turn.over_.get_future().share()};
  if (const auto at = t.last.find(turn.folder_); at != t.last.end()) turn.before_ = std::exchange(at->second, std::move(mine)).over;
  else t.last.emplace(turn.folder_, std::move(mine));
  return turn;
}

FolderTurn::FolderTurn(FolderTurn&& other) noexcept
    : folder_(std::move(other.folder_)), number_(other.number_), before_(std::move(other.before_)),
      over_(std::move(other.over_)), held_(std::exchange(other.held_, false)) {}

FolderTurn::~FolderTurn() { end(); }

void FolderTurn::end() {
  if (!std::exchange(held_, false)) return;
  over_.set_value();
  Turns& t = turns();
  std::lock_guard lock(t.mutex);
  const auto at = t.last.find(folder_);
  if (at != t.last.end() && at->second.number == number_) t.last.erase(at);
}

namespace {

// The last turn of each folder not over yet.
std::vector<std::shared_future<void>> open_turns() {
  std::vector<std::shared_future<void>> open;
  Turns& t = turns();
  std::lock_guard lock(t.mutex);
  for (const auto& [folder, last] : t.last) open.push_back(last.over);
  return open;
}

}  // namespace

void FolderTurn::wait_all_over(std::chrono::milliseconds tell_after, const std::function<void()>& tell) {
  const auto tell_at = std::chrono::steady_clock::now() + tell_after;
  bool told = false;
  for (;;) {
    const std::vector<std::shared_future<void>> open = open_turns();
    if (open.empty()) return;
    for (const std::shared_future<void>& over : open) {
      if (!told && over.wait_until(tell_at) == std::future_status::timeout) {
        told = true;
        if (tell) tell();
      }
      over.wait();
    }
  }
}

bool FolderTurn::all_over_within(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const std::vector<std::shared_future<void>> open = open_turns();
    if (open.empty()) return true;
    for (const std::shared_future<void>& over : open)
      if (over.wait_until(until) == std::future_status::timeout) return false;
  }
}

void FolderTurn::wait() const {
  if (before_.valid()) before_.wait();
}

}  // namespace vorelle::recorder
