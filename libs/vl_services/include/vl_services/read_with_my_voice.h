#pragma once
// Reading a text in the user's own voice on this computer: the voice-clone model conditioned
// on a reference recording reads chunk by chunk, the chunks joined by fixed pauses and every
// word timed. Blocks the calling worker thread.

#include "vl_core/result.h"
#include "vl_tts/speech.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vl_services::narration {

inline constexpr std::size_t kShortestReference = 120'000;  // 5 s at 24 kHz
inline constexpr std::size_t kReferenceUsed = 360'000;      // the first 15 s
inline constexpr std::size_t kParagraphPause = 5'520;       // 230 ms before a later paragraph
inline constexpr std::size_t kChunkPause = 5'280;           // 220 ms after every chunk but the last
inline constexpr float kReadingPeak = 0.89f;

// The share of the text read after `tokens` speech tokens of a chunk of `chunk_chars`
// characters that follows `chars_before` of `total_chars`: a chunk is taken to need 1.5 tokens
// per character and never counts past 0.98 of its share before it is finished.
double reading_fraction(std::size_t chunk_chars, std::size_t chars_before, std::size_t total_chars,
                        std::uint64_t tokens);

// `reference`: mono 24 kHz samples of the user. `cancel` is read before every chunk (and by the
// model download); `progress` gets fractions 0..1 on this thread.
vl::Result<vl_tts::Speech, std::string> read_with_my_voice(std::string_view text, std::span<const float> reference,
                                                          const std::atomic<bool>& cancel,
                                                          const std::function<void(float)>& progress = {});

}  // namespace vl_services::narration
