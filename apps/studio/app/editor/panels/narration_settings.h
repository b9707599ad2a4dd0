#pragma once
// The narration settings a project keeps (voice, speed, language) as the narration panel and
// its jobs use them: a stored value that names nothing, lies outside the speed range or is no
// language code falls back here and is never written back.

#include "vl_project/config.h"
#include "vl_tts/voices.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorelle::panels {

inline constexpr std::string_view kDefaultNarrationVoice = "am_fenrir";
inline constexpr double kMinNarrationSpeed = 0.7, kMaxNarrationSpeed = 1.3;

struct NarrationSettings {
  std::string voice;
  const vl_tts::Voice* elevenlabs = nullptr;  // the backend's entry of `voice`, when it reads online
  double speed = 1.0;
  std::optional<std::string> language;  // none: English
};

NarrationSettings narration_settings(const vl_project::AudioConfig& audio);

bool is_stock_voice(std::string_view id);
// The name a voice shows: the user's recorded voice's name ("My voice" without one), else the
// stock voice's, else the backend voice's, else the id itself.
std::string voice_display_name(std::string_view id);
// The language's English name, the code itself for a code without a row, "English" for none.
std::string language_name(const std::optional<std::string>& code);

}  // namespace vorelle::panels
