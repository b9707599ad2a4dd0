#pragma once
// The editor's one slot for the captions transcription, and its start: the work runs on a
// worker thread of its own that reports through the slot's channel; the per-frame update
// drains it.

#include "vl_core/channel.h"
#include "vl_transcribe/transcribe_job.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>

namespace vorelle::jobs {

// The outcome of a finished job: the words found, or the error text.
using JobOutcome = std::variant<std::uint64_t, std::string>;

struct TranscribeJob {
  std::optional<vl::Receiver<vl_transcribe::TranscribeMsg>> receiver;  // present while a job runs
  std::optional<std::stop_source> cancel;                              // the running job's stop request
  std::string language;                                                // empty: detect automatically
  std::optional<JobOutcome> result;                                    // of the last finished job
  std::optional<vl_transcribe::TranscribeProgress> progress;           // the running job's last report
  vl_transcribe::WhisperModel model = vl_transcribe::WhisperModel::Base;
  // What the worker calls outside itself: the model store, whisper.cpp and ffmpeg.
  vl_transcribe::JobServices services = vl_transcribe::default_services();

  bool running() const { return receiver.has_value(); }
};

// The language given to the job: trimmed and lower-cased; none when nothing is left.
std::optional<std::string> job_language(std::string_view typed);

// Starts the transcription of `package` unless one runs (then nothing happens). Clears the
// last result and progress.
void start_job(TranscribeJob& job, std::filesystem::path package);

}  // namespace vorelle::jobs
