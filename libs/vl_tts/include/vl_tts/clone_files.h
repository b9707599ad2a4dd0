#pragma once
// The voice-clone folder "chatterbox-turbo-q4": the tokenizer and the four models with their
// weights, each with its one download location and digest.

#include <cstdint>
#include <vector>

#include "vl_tts/kokoro_files.h"

namespace vl_tts::clone {

// tokenizer.json and onnx/<model>_q4.onnx with its .onnx_data of the four models, in download
// order; a new list.
std::vector<ModelFile> downloads();
// The set's size, a constant of the download job (the sum of the listed sizes).
inline constexpr std::uint64_t kDownloadBytes = 724'919'508;

}  // namespace vl_tts::clone
