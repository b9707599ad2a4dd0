#pragma once
// whisper.cpp's run parameters as the transcription job sets them. Needs whisper.h, so only
// code that links whisper.cpp itself includes this.

#include "vl_transcribe/recognizer.h"

#include <whisper.h>

namespace vl_transcribe {

// How the job loads a model: on the CPU, without flash attention or DTW token timing.
whisper_context_params job_context_params();

// Greedy defaults, then one segment per word with token timestamps and nothing printed.
// `language` must outlive the parameters: they keep a pointer to it (and to the prompt).
whisper_full_params job_whisper_params(const RecognizeOptions& options, const std::string& language);

}  // namespace vl_transcribe
