/*
 * Resolves a project's stored narration values into ones that can be used directly, and turns
 * voice ids and language codes into display names. A voice may come from the stock table, the
 * online list or the user's recordings, and a stored id is kept only when one of these has it.
 */
#include "app/editor/panels/narration_settings.h"

#include "vl_project/takes.h"
#include "vl_services/my_voice.h"
#include "vl_services/narration_jobs.h"
#include "vl_tts/kokoro_files.h"
#include "vl_tts/preview.h"

#include <algorithm>
#include <cmath>

namespace vorelle::panels {
namespace {

bool known_narration_voice(std::string_view id) {
  if (is_stock_voice(id) || vl_tts::voices::find(id)) return true;
  return vl_services::narration::is_my_voice_id(id) && vl_services::my_voice::find(id).has_value();
}

}  // namespace

bool is_stock_voice(std::string_view id) { return vl_tts::kokoro_voice(id) != nullptr; }

NarrationSettings narration_settings(const vl_project::AudioConfig& audio) {
  NarrationSettings out;
  const std::optional<std::string>& voice = audio.vl_narration_voice;
  out.voice = voice && known_narration_voice(*voice) ? *voice : std::string(kDefaultNarrationVoice);
  // Looked up from the resolved voice, so a stored id that fell back cannot leave a pointer that
  // disagrees with `voice`.
  out.elevenlabs = vl_tts::voices::find(out.voice);
  const std::optional<double>& speed = audio.vl_narration_speed;
  // Finiteness is tested first because std::clamp would let a NaN through. A stored 2.0 gives 1.3,
  // 0.5 gives 0.7, and an infinity gives 1.0.
  out.speed = std::clamp(speed && std::isfinite(*speed) ? *speed : 1.0, kMinNarrationSpeed, kMaxNarrationSpeed);
  out.language = vl_project::narration_language(audio);
  return out;
}

std::string voice_display_name(std::string_view id) {
  if (vl_services::narration::is_my_voice_id(id)) return vl_services::my_voice::voice_name(id);
  if (const vl_tts::KokoroVoice* stock = vl_tts::kokoro_voice(id)) return std::string(stock->name);
  if (const vl_tts::Voice* online = vl_tts::voices::find(id)) return online->name;
  return std::string(id);
}

std::string language_name(const std::optional<std::string>& code) {
  if (!code) return "English";
  const vl_tts::LanguagePreview* row = vl_tts::preview_sentence(*code);
  return row ? std::string(row->name) : *code;
}

}  // namespace vorelle::panels
