/*
 * Counts the preview writes under way per package path and keeps the threads doing them, in one
 * process-wide map behind one mutex. spawn_preview raises a path's count before starting a thread
 * and passes the thread to keep_writer; the thread lowers the count, then sets its done flag.
 * Waiters sleep until no path has a count, then join the threads they took out. The give-up flag
 * is atomic and read without the mutex, so writers can poll it between steps.
 */
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "preview_writers.h"
#include "vl_session/preview_picture.h"

namespace vl_session::preview {
namespace {

// The path's components joined by "/": "\" also separates, empty components are dropped, and
// a leading separator is kept.
std::string pending_key(const std::filesystem::path& package) {
  const std::string_view text = package.native();
  const bool rooted = !text.empty() && (text.front() == '/' || text.front() == '\\');
  std::vector<std::string_view> components;
  std::size_t from = 0;
  // Runs one step past the end so that the last component is closed like the others: "/a//b\c/"
  // gives a, b and c, and the key "/a/b/c".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '/' && text[i] != '\\') continue;
    if (i > from) components.push_back(text.substr(from, i - from));
    from = i + 1;
  }
  std::string key(rooted ? "/" : "");
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) key.push_back('/');
    key.append(components[i]);
  }
  return key;
}

struct Writer {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

struct PendingMap {
  std::mutex mutex;
  std::condition_variable changed;
  // Holds only counts of 1 or more, so a key's presence means pending and an empty map means
  // nothing is.
  std::map<std::string, std::int64_t> counts;
  std::vector<Writer> writers;
  std::atomic<bool> given_up{false};
};

void join_all(std::vector<Writer>& writers) {
  for (Writer& writer : writers)
    if (writer.thread.joinable()) writer.thread.join();
}

// Never destroyed: a writer still running past wait_for_pending_writes's limit may end while
// the process exits.
PendingMap& pending() {
  static PendingMap& map = *new PendingMap;
  return map;
}

}  // namespace

void adjust_pending(const std::filesystem::path& package, std::int64_t change) {
  PendingMap& map = pending();
  std::lock_guard lock(map.mutex);
  const std::string key = pending_key(package);
  const std::int64_t count = (map.counts.count(key) ? map.counts[key] : 0) + change;
  if (count >= 1) {
    map.counts[key] = count;
  } else {
    map.counts.erase(key);
  }
  map.changed.notify_all();
}

bool preview_pending(const std::filesystem::path& package) {
  PendingMap& map = pending();
  std::lock_guard lock(map.mutex);
  return map.counts.count(pending_key(package)) != 0;
}

void keep_writer(std::thread writer, std::shared_ptr<std::atomic<bool>> done) {
  PendingMap& map = pending();
  std::vector<Writer> ended;
  {
    std::lock_guard lock(map.mutex);
    // Running writers stay in front; those that set their flag have already lowered their count,
    // so joining them is short.
    auto still = std::stable_partition(map.writers.begin(), map.writers.end(),
                                       [](const Writer& w) { return !w.done->load(); });
    std::move(still, map.writers.end(), std::back_inserter(ended));
    map.writers.erase(still, map.writers.end());
    map.writers.push_back({std::move(writer), std::move(done)});
  }
  join_all(ended);  // outside the lock: what is left of them takes no lock
}

void give_up_pending_writes() { pending().given_up = true; }

bool writes_given_up() { return pending().given_up; }

bool wait_for_pending_writes(std::chrono::milliseconds limit) {
  PendingMap& map = pending();
  std::vector<Writer> writers;
  {
    std::unique_lock lock(map.mutex);
    // On a timeout the writers stay in the list, where a later call can still join them.
    if (!map.changed.wait_for(lock, limit, [&] { return map.counts.empty(); })) return false;
    writers.swap(map.writers);
  }
  join_all(writers);
  return true;
}

}  // namespace vl_session::preview
