#pragma once
// Makes sure a whisper model is in the models folder, downloading and verifying it when the
// file is missing or has the wrong length.

#include "vl_transcribe/download.h"
#include "vl_transcribe/models.h"

namespace vl_transcribe {

// Returns the model file. Progress is the download's (received, Content-Length), unchanged.
vl::Result<std::filesystem::path, Error> ensure_whisper_model(WhisperModel model, const ByteProgress& progress,
                                                              std::stop_token cancel);

}  // namespace vl_transcribe
