#pragma once
// Clean-up and re-voice of a voice-over take through the backend function "voice-enhance":
// the take is cut at quiet points into pieces of at most 48 s, each sent in turn, and the
// answers joined so that the new take has exactly the original's length and every piece its
// old place. The new take goes beside the original, never over it, with a copy of its
// transcript.

#include "vl_core/result.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vl_services::narration {

inline constexpr std::uint32_t kEnhanceRate = 44'100;
inline constexpr std::size_t kLongestPiece = 2'116'800;  // 48 s
inline constexpr std::size_t kFirstCandidate = 1'234'800;  // 28 s into the piece
inline constexpr std::size_t kCandidates = 478;
inline constexpr std::size_t kWindow = 2'205;  // 50 ms
inline constexpr std::size_t kStep = 1'103;
inline constexpr std::size_t kCutOffset = 1'102;
inline constexpr std::size_t kFade = 220;  // 5 ms

struct EnhanceRequest {
  std::filesystem::path package;
  std::string take_file;  // in "voiceovers": the original recording
  std::optional<std::string> voice;  // none: clean up
};

struct EnhancedTake {
  std::string file_name;
  std::string label;  // "clean", or the voice id
};

// [start, end) of every piece, in order.
std::vector<std::pair<std::size_t, std::size_t>> enhance_pieces(std::span<const float> samples);
// Fades the first and the last min(size, 220) samples in from and out to 0.
void fade_piece(std::span<float> piece, bool fade_in, bool fade_out);
// "clean", or the voice id without its leading "el_"s.
std::string enhance_label(const std::optional<std::string>& voice);

// `progress` gets (pieces done, pieces in all) before each piece. "cancelled" when `cancel` is
// set before a piece or after the last; nothing is written then.
vl::Result<EnhancedTake, std::string> enhance_take(const EnhanceRequest& request, const std::atomic<bool>& cancel,
                                                   const std::function<void(std::uint64_t, std::uint64_t)>& progress);

}  // namespace vl_services::narration
