#pragma once
// The preview's pictures decoded on a worker of their own, so that a seek never holds the
// interface: the interface asks for the pictures of a time, goes on showing the last picture,
// and renders the frame once they are in (the render then only uploads them). A newer request
// replaces the waiting one and stops the running decode at its next frame, so a run of seeks
// costs the decode of the last one only. The worker asks for a repaint when it is done.
//
// While a request is in flight the worker alone uses the session's screen and camera sources
// (EditSession::decode_pictures touches nothing else); `settle` hands them back, and anything
// else that uses them (a frame rendered in place, reopening the sources) settles first.

#include "vl_media/reader/spare_decoders.h"
#include "vl_session/edit_session.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

namespace vorelle::editor {

class PictureSeeker {
 public:
  enum class State { Pending, Ready, Failed };
  struct Answer {
    State state = State::Pending;
    std::string error;  // with Failed: the decode's error text
    bool queued = false;  // with Pending: this call asked for another time than the one before
  };

  PictureSeeker();
  ~PictureSeeker();  // stops a running decode and joins the worker
  PictureSeeker(const PictureSeeker&) = delete;
  PictureSeeker& operator=(const PictureSeeker&) = delete;

  // Interface thread. Ready: `session` holds the pictures of `at` and the sources are the
  // caller's; Failed: their decode failed (asked again, it is tried again); Pending: the worker
  // is on it.
  Answer request(vl_session::EditSession& session, const vl_session::PictureTimes& at);
  // Interface thread: stops a running decode and waits for the worker to let go of the sources.
  void settle();

 private:
  struct Job {
    vl_session::EditSession* session = nullptr;
    vl_session::PictureTimes at;
  };
  void run(std::stop_token stop);

  // The ffmpeg processes started ahead for the seeks' decodes live while a preview does; first,
  // so they end after the worker.
  vl_media::reader::SpareDecoders spares_;
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  std::optional<Job> waiting_;
  std::optional<Job> running_;
  std::stop_source running_stop_;
  std::optional<std::pair<vl_session::PictureTimes, std::string>> failed_;
  std::jthread worker_;  // last: it starts once the members it uses exist
};

}  // namespace vorelle::editor
