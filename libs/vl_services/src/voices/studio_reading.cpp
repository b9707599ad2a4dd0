/*
 * Speaks text through the backend's "voice" service, caches previews of those voices and keeps the
 * voice catalog fresh. studio_voice sends one request and decodes the reply, and studio_preview
 * wraps it with a cache file per voice, language and speed. The catalog refresh runs on a worker,
 * at most once a minute through a shared throttle, and replaces the list on disk only after the
 * new one was accepted in memory.
 */
#include "vl_services/studio_reading.h"

#include "base64.h"
#include "cached_preview.h"
#include "studio_voice_calls.h"
#include "vl_core/log.h"
#include "vl_core/replace_file.h"
#include "vl_json/print.h"
#include "vl_services/backend_call.h"
#include "vl_services/device_id.h"
#include "vl_services/my_voice.h"
#include "vl_services/studio_voice.h"
#include "vl_services/voice_previews.h"
#include "vl_services/voice_startup.h"
#include "vl_tts/elevenlabs.h"
#include "vl_tts/preview.h"
#include "vl_tts/voices.h"

#include <cmath>
#include <mutex>

namespace vl_services::narration {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLog = "vl_services::narration";
constexpr std::string_view kEnglishPreview = "Hi! This is how I sound reading your video's narration.";
constexpr std::uint64_t kReadingTimeout = 180;

std::string error_text(const vl_tts::Error& e) { return e.text(); }

// A reply under two bytes counts as no audio. A missing alignment is not an error: decoding goes
// on with an empty one.
vl::Result<vl_tts::Speech, std::string> speech_from_reply(const vl_json::Value& reply) {
  auto bytes = reply_audio(reply);
  if (!bytes) return vl::Err(bytes.error());
  if (bytes->size() < 2) return vl::Err(std::string("ElevenLabs returned no audio"));
  const vl_json::Value* alignment = reply.find("alignment");
  auto speech = vl_tts::elevenlabs::decode_audio(
      *bytes, alignment ? vl_tts::elevenlabs::Alignment::from_json(*alignment) : vl_tts::elevenlabs::Alignment{});
  if (!speech) return vl::Err(error_text(speech.error()));
  return std::move(*speech);
}

// English when no language is asked for, for "en", and for a language without a sentence.
const vl_tts::LanguagePreview* preview_language(const std::optional<std::string>& language) {
  if (!language || *language == "en") return nullptr;
  return vl_tts::preview_sentence(*language);
}

// Rounding matters because 1.15 * 100 comes out just under 115 in binary floating point, and
// truncation would give 114. Speeds that round to the same hundredth share a cached preview.
long speed_label(double speed) { return std::lrint(speed * 100); }

struct RefreshThrottle {
  std::mutex mutex;
  std::optional<std::chrono::steady_clock::time_point> last;
};

RefreshThrottle& throttle() {
  // One record for the whole process, built at the first call; the language makes that first
  // construction thread-safe.
  static RefreshThrottle t;
  return t;
}

}  // namespace

// Only ASCII letters, digits, '_' and '-' pass. With no slash or dot allowed, an id cannot lead
// out of the previews folder: "ab-1" passes, "../ab" does not.
bool names_a_file(std::string_view voice_id) {
  if (voice_id.empty()) return false;
  for (char c : voice_id)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

vl::Result<vl_tts::Speech, std::string> studio_voice(std::string_view text, std::string_view voice_id, double speed,
                                                     const std::optional<std::string>& language) {
  auto device = vl_backend::device_id();
  if (!device) return vl::Err(std::string("ElevenLabs voices need this computer's id, which could not be read"));
  // The studio voice goes out under the fixed name "my_voice" and through call_with_studio_voice,
  // which can make it again when the backend has put it away. Other voices are called directly by
  // their id.
  const bool studio = voice_id == vl_tts::voices::kStudioVoiceId;
  vl_json::Object body;
  body.insert("device", *device);
  body.insert("voice", studio ? std::string("my_voice") : std::string(voice_id));
  body.insert("text", std::string(text));
  // JSON has no NaN or infinity, so such a speed is sent as null.
  body.insert("speed", std::isfinite(speed) ? vl_json::Value(speed) : vl_json::Value(nullptr));
  if (language) body.insert("language", *language);
  const vl_json::Value request(std::move(body));

  vl::Result<vl_json::Value, std::string> reply =
      studio ? my_voice::call_with_studio_voice("voice", request, kReadingTimeout) : vl_backend::call_service("voice", request, kReadingTimeout);
  if (!reply) return vl::Err(reply.error());
  return speech_from_reply(*reply);
}

// Voice "abc" at speed 1.25 gives "abc-125.pcm" in English and "abc-de-125.pcm" for a row whose
// code is "de". No path means the preview is neither looked up nor saved.
std::optional<fs::path> studio_preview_path(std::string_view voice_id, double speed,
                                            const std::optional<std::string>& language) {
  if (!names_a_file(voice_id)) return std::nullopt;
  auto dir = previews_dir();
  if (!dir) return std::nullopt;
  std::string name(voice_id);
  if (const vl_tts::LanguagePreview* row = preview_language(language)) name += "-" + std::string(row->code);
  name += "-" + std::to_string(speed_label(speed)) + ".pcm";
  return *dir / name;
}

vl::Result<vl_tts::Speech, std::string> studio_preview(std::string_view voice_id, double speed,
                                                       const std::optional<std::string>& language) {
  const vl_tts::LanguagePreview* row = preview_language(language);
  const auto path = studio_preview_path(voice_id, speed, language);
  if (auto cached = cached_preview(path)) return std::move(*cached);
  // The code comes from the row found, not from the language asked for, so the English sentence is
  // never sent with a language that has no sentence of its own.
  const std::optional<std::string> sent = row ? std::optional<std::string>(std::string(row->code)) : std::nullopt;
  auto speech = studio_voice(row ? row->sentence : kEnglishPreview, voice_id, speed, sent);
  if (!speech) return speech;
  if (path) (void)save_preview(*path, speech->samples);
  return speech;
}

std::optional<fs::path> catalog_paths() {
  auto dir = previews_dir();
  if (!dir) return std::nullopt;
  return *dir / "voice-catalog.json";
}

// Test and stamp happen under one lock, so two threads cannot both win. After a claim at 0 s, one
// at 59 s is refused and one at 60 s is granted; a refusal does not move the stamp. A refresh that
// later fails has still used its claim.
bool claim_catalog_refresh(std::chrono::steady_clock::time_point now) {
  RefreshThrottle& t = throttle();
  std::lock_guard lock(t.mutex);
  if (t.last && (now < *t.last || now - *t.last < std::chrono::seconds(60))) return false;
  t.last = now;
  return true;
}

void spawn_catalog_refresh() {
  if (!claim_catalog_refresh(std::chrono::steady_clock::now())) return;
  // The path is worked out here and captured by value, so the worker depends on nothing of the
  // caller's.
  voices::start_worker([file = catalog_paths()] { backend_voice_list(file); });
}

void backend_voice_list(const std::optional<fs::path>& catalog_file) {
  vl_json::Object ask;
  ask.insert("action", "list");
  auto reply = vl_backend::call_service("voice", vl_json::Value(std::move(ask)), 15);
  if (!reply) {
    vl::log::info(kLog, "voice list not loaded: " + reply.error());
    return;
  }
  // Loading comes before writing, so a list that was refused never replaces the file on disk.
  if (!vl_tts::voices::load_catalog(*reply)) {
    vl::log::warn(kLog, "the backend's voice list lacks the core voices; keeping the current list");
    return;
  }
  // Without a path the new list still serves in memory.
  if (!catalog_file) return;
  std::error_code ec;
  fs::create_directories(catalog_file->parent_path(), ec);
  (void)vl::replace_file(*catalog_file, vl_json::print_compact(*reply));
}

}  // namespace vl_services::narration
