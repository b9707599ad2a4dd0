#pragma once
// The progress callback of the speech-to-text run: each call becomes one progress message on
// the transcription job's channel, the percent clamped to 0..100, with the two values of the
// current run. Called on the worker thread.

#include "app/channel.h"
#include "vl_transcribe/transcribe_job.h"

#include <cstdint>

namespace vorelle::transcribe {

struct ProgressCallback {
  jobs::SharedSender<TranscribeMsg> sender;
  std::uint64_t source_index = 0;
  std::uint64_t source_count = 0;
};

void report_progress(const ProgressCallback& callback, std::int32_t percent);
// The last call: sends the same message, then gives up the callback's share of the sender.
void report_progress(ProgressCallback&& callback, std::int32_t percent);

}  // namespace vorelle::transcribe
