/*
 * Runs one recording start on a detached thread that shares a mutex, a condition variable and a
 * few flags with the screen's StartWork. The thread prepares the folder, waits for go() or
 * leave(), runs the recorders' start, then waits again for take() or leave(). The lock is open
 * during the disk work and the recorders' start, so the screen can ask or leave meanwhile. The
 * thread owns a share of the state, which therefore outlives a StartWork destroyed early.
 */
#include "app/screens/recorder/start_work.h"

#include "app/jobs/interface_wake.h"
#include "app/screens/recorder/folder_turn.h"
#include "vl_core/log.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vorelle::recorder {

struct StartWork::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  // Set once the folder step is over, failed or not; folder_ready() therefore looks at `failed`
  // too.
  bool prepared = false;
  std::optional<std::string> failed;
  std::optional<vl_capture::RecordingFolder> folder;
  StartRecorders start;
  bool gone = false;
  std::optional<Started> started;
  bool taken = false;
  bool left = false;
  std::atomic<bool> ended = false;
};

namespace {

constexpr const char* kLog = "vorelle::recorder";

// The start's thread: it holds what it shares with the screen, which may be gone by its end.
void run_start(const std::shared_ptr<StartWork::Shared>& s, const std::filesystem::path& dir,
               const StartWork::Refusal& refused, const FolderTurn& turn) {
  turn.wait();
  std::optional<std::string> refusal = refused ? refused() : std::nullopt;
  std::optional<vl_capture::RecordingFolder> folder;
  if (!refusal) {
    auto prepared = vl_capture::RecordingFolder::prepare(dir);
    if (prepared) folder.emplace(std::move(*prepared));
    else refusal = "starting the recorder: " + prepared.error().fmt();
  }
  std::unique_lock lock(s->mutex);
  s->prepared = true;
  s->failed = std::move(refusal);
  jobs::wake_interface();
  if (s->failed) return;
  s->changed.wait(lock, [&] { return s->left || s->start; });
  // `left` is looked at before `start`: when both go() and leave() came, the folder is discarded
  // and no recorder starts.
  if (s->left) {
    lock.unlock();
    vl_capture::RecordingFolder::discard(std::move(*folder));
    return;
  }
  const StartWork::StartRecorders start = std::move(s->start);
  lock.unlock();
  StartWork::Started started = start(std::move(*folder));
  lock.lock();
  // leave() may have come while the lock was open for the start.
  if (s->left) {
    lock.unlock();
    if (started) vl_capture::Recorder::cancel(std::move(*started));
    else vl::log::warn(kLog, "The start of a recording that was left failed: " + started.error());
    return;
  }
  s->started.emplace(std::move(started));
  s->changed.notify_all();
  jobs::wake_interface();
  // A Recorder the screen leaves before it takes it is cancelled here, off its thread.
  s->changed.wait(lock, [&] { return s->left || s->taken; });
  // `taken` comes first in the test: take() has emptied `started`, which must not be read then. A
  // failed start has no Recorder to cancel.
  if (s->taken || !*s->started) return;
  vl_capture::Recorder recorder = std::move(**s->started);
  s->started.reset();
  lock.unlock();
  vl_capture::Recorder::cancel(std::move(recorder));
}

}  // namespace

StartWork::StartWork(std::filesystem::path folder, Refusal refused) : shared_(std::make_shared<Shared>()) {
  // The turn is queued in the capture, on the constructing thread, so two starts queue in the
  // order they were made.
  std::thread([s = shared_, turn = FolderTurn::queue(folder), folder, refused = std::move(refused)]() mutable {
    run_start(s, folder, refused, turn);
    turn.end();  // what the start made is the screen's now, or gone
    s->ended = true;
  }).detach();
}

StartWork::~StartWork() { leave(); }

void StartWork::leave() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->left = true;
  }
  shared_->changed.notify_all();
}

bool StartWork::ended() const { return shared_->ended; }

bool StartWork::folder_ready() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->prepared && !shared_->failed;
}

std::optional<std::string> StartWork::folder_failed() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->failed;
}

void StartWork::go(StartRecorders start) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->gone || shared_->left) return;
    shared_->gone = true;
    shared_->start = std::move(start);
  }
  shared_->changed.notify_all();
}

bool StartWork::gone() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->gone;
}

std::optional<StartWork::Started> StartWork::wait_and_take() {
  {
    std::unique_lock lock(shared_->mutex);
    // Without go() no result would ever come to wait for.
    if (!shared_->gone) return std::nullopt;
    shared_->changed.wait(lock, [&] { return shared_->started || shared_->taken || shared_->left; });
  }
  // take() locks the same mutex, so the lock above must be released first.
  return take();
}

std::optional<StartWork::Started> StartWork::take() {
  std::optional<Started> out;
  {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->started || shared_->taken || shared_->left) return std::nullopt;
    shared_->taken = true;
    out.emplace(std::move(*shared_->started));
    shared_->started.reset();
  }
  shared_->changed.notify_all();
  return out;
}

}  // namespace vorelle::recorder
