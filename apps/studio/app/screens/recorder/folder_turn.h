#pragma once
// A recording folder's disk work takes its turn: a start that makes the folder, and the end of a
// recording left (a start cancelled, a recording deleted or started over) that removes it. Two
// of them can name the same folder, as a Cancel and a new start within the same second do, or
// Start over, which records into the same folder again; each waits, on its own thread, until the
// ones before it at that folder are over, so that no start uses or removes a folder another one
// made. The interface thread only queues.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>

namespace vorelle::recorder {

class FolderTurn {
 public:
  // The turn at `folder` after every turn queued there earlier; never waits.
  static FolderTurn queue(const std::filesystem::path& folder);
  FolderTurn(FolderTurn&& other) noexcept;
  FolderTurn& operator=(FolderTurn&&) = delete;
  FolderTurn(const FolderTurn&) = delete;
  FolderTurn& operator=(const FolderTurn&) = delete;
  ~FolderTurn();  // ends the turn, if end() did not

  // Waits for the turns queued before this one to be over.
  void wait() const;
  // The turn is over: the next one at the folder goes on.
  void end();

  // Waits until every turn queued so far, at every folder, is over: the program's end, so that
  // no start or removal is cut off half-way. `tell` is called once if that takes `tell_after`.
  static void wait_all_over(std::chrono::milliseconds tell_after, const std::function<void()>& tell);
  // Whether every turn queued so far is over within `limit`: a test program's end, which must
  // not outlast a turn that never ends.
  static bool all_over_within(std::chrono::milliseconds limit);

 private:
  FolderTurn() = default;
  std::filesystem::path folder_;
  std::uint64_t number_ = 0;
  std::shared_future<void> before_;
  std::promise<void> over_;
  bool held_ = false;
};

}  // namespace vorelle::recorder
