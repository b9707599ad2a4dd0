#pragma once
// The ffmpeg filter chains of the microphone presets and the voice boost, shared by the
// export and by playback so that both sound alike.

#include <optional>
#include <string>
#include <string_view>

namespace vl_media::audio {

// "podcast" and "noise-reduction" (exact) select a clean-up chain, any other preset none; a
// finite boost above 0 dB adds the gain chain after it. Nothing when neither applies.
std::optional<std::string> voice_cleanup_filter(std::string_view preset, double boost_db);

}  // namespace vl_media::audio
