/*
 * Turns a percent into a message on the job's channel, and does nothing when the callback holds no
 * sender.
 */
#include "app/transcribe_progress.h"

namespace vorelle::transcribe {

void report_progress(const ProgressCallback& callback, std::int32_t percent) {
  if (!callback.sender) return;
  jobs::send_locked<TranscribeMsg>(*callback.sender,
                                   transcribing_at(percent, callback.source_index, callback.source_count));
}

void report_progress(ProgressCallback&& callback, std::int32_t percent) {
  report_progress(static_cast<const ProgressCallback&>(callback), percent);
  // Released only after the send above, which still needs the sender.
  callback.sender.reset();
}

}  // namespace vorelle::transcribe
