#pragma once
// What an import reports while it runs and when it fails: the progress record it shares with
// whoever watches it, with the watcher's cancel, and the failure with its chain of causes.

#include "vl_capture/recording_error.h"
#include "vl_project/error.h"
#include "vl_session/session_error.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vl_import {

// A cancel asked for by the interface thread and looked at by a job: a plain flag, so a
// running ffmpeg's reader or a download can test it between lines and blocks.
class CancelFlag {
 public:
  void request_stop() { set_.store(true, std::memory_order_relaxed); }
  bool stop_requested() const { return set_.load(std::memory_order_relaxed); }
  const std::atomic<bool>& flag() const { return set_; }

 private:
  std::atomic<bool> set_{false};
};

// The job writes done and total, the interface reads them and writes cancel; none orders
// anything else.
struct OpenProgress {
  std::atomic<std::uint64_t> done{0}, total{0};
  CancelFlag cancel;
};

// A failure with its chain of causes, outermost first; project errors keep their kind so the
// shell can tell a cancel or a folder without a package from other failures.
struct JobError {
  using Cause = std::variant<vl_project::Error, vl_capture::RecordingError, std::string>;
  std::vector<Cause> chain;

  static JobError of(Cause c) { return JobError{{std::move(c)}}; }
  // The session's chain: its context texts, then its cause (a project error kept as one).
  static JobError of_session(vl_session::SessionError e);
  // Every cause's text, joined by ": ".
  std::string text() const;
  // A job stopped by its cancel: the package error Cancelled, or a conversion or download that
  // ended as "cancelled".
  bool cancelled() const;
  template <class Kind>
  bool has() const {
    for (const Cause& c : chain)
      if (const auto* e = std::get_if<vl_project::Error>(&c); e && e->is<Kind>()) return true;
    return false;
  }
};

}  // namespace vl_import
