#pragma once
// Speech recognition as the transcription job sees it: a loaded model that turns 16 kHz mono
// samples into timed segments. whisper.cpp is the real one; tests script their own.

#include "vl_core/result.h"
#include "vl_transcribe/error.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace vl_transcribe {

inline constexpr std::uint32_t recognizer_sample_rate = 16'000;

struct RecognizedToken {
  std::string text;
  std::int64_t t0 = 0;  // units of 10 ms
  std::int64_t t1 = 0;
};

struct RecognizedSegment {
  std::optional<std::string> text;  // raw bytes as the recognizer gave them; none without text
  std::int64_t t0 = 0;              // units of 10 ms
  std::int64_t t1 = 0;
  std::vector<RecognizedToken> tokens;
};

struct RecognizeOptions {
  std::optional<std::string> language;  // none: detect
  std::optional<std::string> prompt;    // passed untrimmed, only when not blank
  int threads = 4;
};

// Called with the recognizer's percentage, possibly from its own threads.
using PercentProgress = std::function<void(int percent)>;

class Recognizer {
 public:
  virtual ~Recognizer() = default;
  // A fresh recognizer state per call. Stops with an error when a stop of `cancel` is requested.
  virtual vl::Result<std::vector<RecognizedSegment>, Error> recognize(std::span<const float> samples,
                                                                      const RecognizeOptions& options,
                                                                      const PercentProgress& progress,
                                                                      std::stop_token cancel) = 0;
};

// Loads a whisper model file once; the context is shared by every recognition made from it.
vl::Result<std::shared_ptr<Recognizer>, Error> load_whisper(const std::filesystem::path& model_path);

// The processors the system reports, at most 8, or 4 when it cannot tell.
int recognizer_threads();

}  // namespace vl_transcribe
