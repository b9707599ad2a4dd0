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
  // The package whose job starts once the project's save is written: the job reads it from disk.
  std::optional<std::filesystem::path> after_save;

  bool running() const { return receiver.has_value() || after_save.has_value(); }
};

// The language given to the job: trimmed and lower-cased; none when nothing is left.
std::optional<std::string> job_language(std::string_view typed);

// Starts the transcription of `package` unless one runs (then nothing happens). Clears the
// last result and progress.
void start_job(TranscribeJob& job, std::filesystem::path package);
// As start_job, once the save handed over before it is written: start_when_saved, each frame,
// starts it. The job shows as running meanwhile.
void start_after_save(TranscribeJob& job, std::filesystem::path package);
// The job waiting for its save starts when `save_pending` is false (a failed save too, as the
// export does: its failure is told by the save); true while it still waits.
bool start_when_saved(TranscribeJob& job, bool save_pending);
// The Cancel of a running job: the worker is asked to stop and reports "cancelled"; one still
// waiting for its save never starts.
void cancel_job(TranscribeJob& job);

}  // namespace vorelle::jobs
