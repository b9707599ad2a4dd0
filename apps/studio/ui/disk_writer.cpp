/*
 * Writes files one after another on a detached background thread, started when the first job is
 * queued. A newer write for a file that is still waiting takes over the older one's slot in the
 * queue. Each job shares a small state with its handle, through which the worker reports phases
 * and errors to other threads. One mutex guards the queue and its flags, and each state has its
 * own; where both are held, the queue's is taken first.
 */
#include "ui/disk_writer.h"

#include "ui/repaint.h"
#include "vl_core/log.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace vorelle::ui {

struct DiskWriter::Handle::State {
  mutable std::mutex mutex;
  Phase phase = Phase::Waiting;
  std::optional<std::string> error;
  // A replaced write ends as the one that took its place does.
  std::shared_ptr<State> replaced_by;
  // Weak, so a pending write does not keep the signal alive; if it is gone by the end, nobody is
  // woken.
  std::weak_ptr<RepaintSignal> wake;
};

namespace {

// The phase of the write that ends for `s`: its own, or its replacement's.
DiskWriter::Phase phase_of(std::shared_ptr<DiskWriter::Handle::State> at, std::optional<std::string>* error) {
  // Follows the chain one lock at a time: with A replaced by B and B by C, a handle on A gets C's
  // phase and error.
  for (;;) {
    std::shared_ptr<DiskWriter::Handle::State> next;
    {
      std::lock_guard lock(at->mutex);
      if (at->phase != DiskWriter::Phase::Replaced || !at->replaced_by) {
        if (error) *error = at->error;
        return at->phase;
      }
      next = at->replaced_by;
    }
    // Moved on only after the guard is released, since dropping the last reference to the old
    // state destroys its mutex.
    at = std::move(next);
  }
}

}  // namespace

// Reads the handle's own state only, so a replaced write shows Replaced here, while ended() and
// error() follow the replacement. An empty handle counts as written.
DiskWriter::Phase DiskWriter::Handle::phase() const {
  if (!state_) return Phase::Written;
  std::lock_guard lock(state_->mutex);
  return state_->phase;
}

std::optional<std::string> DiskWriter::Handle::error() const {
  if (!state_) return std::nullopt;
  std::optional<std::string> error;
  phase_of(state_, &error);
  return error;
}

void DiskWriter::Handle::wake_on_end(const std::shared_ptr<RepaintSignal>& signal) const {
  if (!state_ || !signal) return;
  // The write that ends for this handle: its own, or its replacement's.
  std::shared_ptr<State> at = state_;
  for (;;) {
    std::shared_ptr<State> next;
    {
      std::lock_guard lock(at->mutex);
      if (at->phase != Phase::Replaced || !at->replaced_by) {
        // The phase is tested and the signal stored under one lock, the same one set_phase holds
        // to read it, so the write cannot end unnoticed in between.
        if (at->phase != Phase::Written && at->phase != Phase::Failed) {
          at->wake = signal;
          return;
        }
      } else {
        next = at->replaced_by;
      }
    }
    if (!next) break;
    at = std::move(next);
  }
  signal->request();  // ended already
}

bool DiskWriter::Handle::ended() const {
  if (!state_) return true;
  const Phase p = phase_of(state_, nullptr);
  return p == Phase::Written || p == Phase::Failed;
}

// Owned jointly by the writer and its thread, so the thread can still drain the queue after the
// writer is destroyed.
struct DiskWriter::Shared {
  struct Job {
    std::string file;
    Write write;
    std::shared_ptr<Handle::State> state;
  };
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> waiting;
  bool writing = false;
  std::string writing_file;  // while `writing`
  bool abandoned = false;
  bool closing = false;
  bool started = false;

  static void run(const std::shared_ptr<Shared>& self) {
    std::unique_lock lock(self->mutex);
    for (;;) {
      self->changed.wait(lock, [&] { return !self->waiting.empty() || self->closing; });
      if (self->waiting.empty()) return;
      Job job = std::move(self->waiting.front());
      self->waiting.pop_front();
      // Set under the same lock that pops the job, so idle() never sees an empty queue with a
      // write about to begin. A submit for this file from now on queues a new job instead of
      // replacing this one.
      self->writing = true;
      self->writing_file = job.file;
      lock.unlock();
      set_phase(*job.state, Phase::Writing, std::nullopt);
      std::optional<std::string> error = job.write();
      // A moved-from optional still holds a value, so the phase is right whichever argument is
      // evaluated first.
      set_phase(*job.state, error ? Phase::Failed : Phase::Written, std::move(error));
      job = {};  // the snapshot goes before the next write begins
      lock.lock();
      self->writing = false;
      self->changed.notify_all();
      ui::request_global_repaint();
    }
  }

  static void set_phase(Handle::State& s, Phase p, std::optional<std::string> error) {
    std::shared_ptr<RepaintSignal> wake;
    {
      std::lock_guard lock(s.mutex);
      s.phase = p;
      s.error = std::move(error);
      if (p == Phase::Written || p == Phase::Failed) wake = s.wake.lock();
    }
    if (wake) wake->request();
  }
};

DiskWriter::DiskWriter() : shared_(std::make_shared<Shared>()) {}

DiskWriter::~DiskWriter() {
  // The thread ends after the last write handed over; nothing waits for it here.
  std::lock_guard lock(shared_->mutex);
  shared_->closing = true;
  shared_->changed.notify_all();
}

DiskWriter::Handle DiskWriter::submit(std::string file, Write write) {
  Handle handle;
  handle.state_ = std::make_shared<Handle::State>();
  std::lock_guard lock(shared_->mutex);
  if (shared_->abandoned) {
    Shared::set_phase(*handle.state_, Phase::Failed, "the program is quitting");
    return handle;
  }
  // Replacing keeps at most one waiting job per file, so a burst of saves costs one pending write.
  const auto same = std::find_if(shared_->waiting.begin(), shared_->waiting.end(),
                                 [&](const Shared::Job& j) { return j.file == file; });
  if (same != shared_->waiting.end()) {
    {
      std::lock_guard old(same->state->mutex);
      same->state->phase = Phase::Replaced;
      same->state->replaced_by = handle.state_;
    }
    // The later write keeps the earlier one's place: writes of other files handed over
    // between the two stay after it, as they were.
    same->write = std::move(write);
    same->state = handle.state_;
  } else {
    shared_->waiting.push_back({std::move(file), std::move(write), handle.state_});
  }
  if (!shared_->started) {
    try {
      std::thread t([s = shared_] { Shared::run(s); });
      pthread_setname_np(t.native_handle(), "disk-writer");
      t.detach();
      shared_->started = true;
    } catch (const std::system_error& e) {
      vl::log::error("vorelle::disk", std::string("no thread for the disk writer: ") + e.what());
      Shared::set_phase(*handle.state_, Phase::Failed, "no thread to write with");
      // No thread has ever run, so the queue was empty before this submit and its last job is this
      // one.
      shared_->waiting.pop_back();
      return handle;
    }
  }
  // The worker and the idle waiters share this condition, so waking just one could miss the
  // worker.
  shared_->changed.notify_all();
  return handle;
}

bool DiskWriter::idle() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->waiting.empty() && !shared_->writing;
}

bool DiskWriter::wait_idle(std::chrono::steady_clock::duration limit) {
  std::unique_lock lock(shared_->mutex);
  return shared_->changed.wait_for(lock, limit, [&] { return shared_->waiting.empty() && !shared_->writing; });
}

// An abandoned writer ends the wait even while a write is still in progress.
void DiskWriter::finish() {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait(lock, [&] { return shared_->abandoned || (shared_->waiting.empty() && !shared_->writing); });
}

void DiskWriter::finish(std::chrono::steady_clock::duration tell_after,
                        const std::function<void(const std::vector<std::string>&)>& tell) {
  std::vector<std::string> files;
  {
    std::unique_lock lock(shared_->mutex);
    const auto done = [&] { return shared_->abandoned || (shared_->waiting.empty() && !shared_->writing); };
    if (shared_->changed.wait_for(lock, tell_after, done)) return;
    // With a being written while b and a newer a wait, the list is a, b, a.
    if (shared_->writing) files.push_back(shared_->writing_file);
    for (const Shared::Job& j : shared_->waiting) files.push_back(j.file);
  }
  // Called with the lock released, so the callback may use the writer and the worker can go on
  // meanwhile.
  if (tell) tell(files);
  finish();
}

// Fails what is waiting and makes later submits fail at once; a write already begun runs on and
// reports its own end.
void DiskWriter::abandon() {
  std::lock_guard lock(shared_->mutex);
  shared_->abandoned = true;
  for (Shared::Job& j : shared_->waiting) Shared::set_phase(*j.state, Phase::Failed, "the program quit without it");
  shared_->waiting.clear();
  shared_->changed.notify_all();
}

DiskWriter& disk_writer() {
  // Never destroyed: a write the disk still holds at the program's end must not be waited for
  // by a destructor.
  static DiskWriter* const writer = new DiskWriter;
  return *writer;
}

}  // namespace vorelle::ui
