/*
 * Makes, deletes, renames and checks the studio voice that the backend keeps, and holds the local
 * record of it in step. Requests pass through call_my_voice, which adds the device id, while
 * readings use call_with_studio_voice, which can make the voice again and retry. Local state
 * changes after the backend has answered: the saved record, the voice list and the cached previews
 * are updated together. Whether the feature is enabled sits in one record guarded by a mutex.
 */
#include "vl_services/studio_voice.h"

#include "studio_voice_calls.h"
#include "vl_core/base64.h"
#include "vl_core/file_checks.h"
#include "vl_core/log.h"
#include "vl_json/print.h"
#include "vl_media/audio/read_audio.h"
#include "vl_services/backend_call.h"
#include "vl_services/device_id.h"
#include "vl_services/my_voice.h"
#include "vl_services/voice_previews.h"
#include "vl_tts/voices.h"
#include "vl_tts/wav.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace vl_services::my_voice {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLog = "vl_services::my_voice";
constexpr std::string_view kGone = "That voice is no longer on this computer.";
// 90 seconds at 24,000 Hz: the most the studio voice is made from.
constexpr std::size_t kMaxStudioSamples = 2'160'000;

// enabled stays false until a status reply says otherwise, and a failed status call leaves it as
// it was.
struct StudioStatus {
  std::mutex mutex;
  bool enabled = false;
};

StudioStatus& status_record() {
  static StudioStatus s;
  return s;
}

vl_json::Object action(std::string_view name) {
  vl_json::Object o;
  o.insert("action", std::string(name));
  return o;
}

// The order is a preference: recordings.wav is taken when both files exist, and reference.wav is
// the fallback.
std::optional<fs::path> studio_source(const fs::path& dir) {
  for (const char* name : {"recordings.wav", "reference.wav"})
    if (vl::is_file(dir / name)) return dir / name;
  return std::nullopt;
}

}  // namespace

// Takes the body by value so that the device id can be added without touching the caller's copy.
vl::Result<vl_json::Value, std::string> call_my_voice(vl_json::Object body, std::uint64_t timeout_seconds) {
  auto device = vl_backend::device_id();
  if (!device) return vl::Err(std::string("ElevenLabs needs this computer's id, which could not be read"));
  body.insert("device", *device);
  return vl_backend::call_service("my-voice", vl_json::Value(std::move(body)), timeout_seconds);
}

vl::Result<void, std::string> make_studio_voice(std::string_view id) {
  auto voice = find(id);
  if (!voice) return vl::Err(std::string(kGone));
  auto dir = voice_dir(voice->id);
  if (!dir) return vl::Err(std::string(kGone));
  auto source = studio_source(*dir);
  if (!source) return vl::Err(std::string(kGone));
  // Reading as mono at the speech rate makes the sample limit below a limit in seconds.
  auto audio = vl_media::audio::read_audio(*source, vl_tts::kSpeechSampleRate, 1, std::nullopt);
  if (!audio) return vl::Err("Could not read your voice: " + audio.error().text());
  const std::vector<float>& samples = *audio->samples;
  // Keeps the beginning: 120 seconds come to 2,880,000 samples, of which the first 2,160,000 are
  // sent.
  const std::size_t kept = std::min(samples.size(), kMaxStudioSamples);
  auto wav = vl_tts::wav_bytes(std::span(samples.data(), kept), vl_tts::kSpeechSampleRate);
  if (!wav) return vl::Err(wav.error().text());

  vl_json::Object body = action("create");
  body.insert("consent", true);
  body.insert("clean", false);
  body.insert("name", voice->name);
  body.insert("samples", vl_json::Array{vl_json::Value(vl::base64_encode(*wav))});
  auto reply = call_my_voice(std::move(body), 240);
  if (!reply) return vl::Err(reply.error());

  // The backend may answer with another name; the local one stands when the reply has none or it
  // is not a string.
  std::string name = voice->name;
  if (const vl_json::Value* made = reply->find("voice"))
    if (const vl_json::Value* n = made->find("name"); n && n->is_string()) name = n->as_string();
  // The id is stored with the name because call_with_studio_voice needs it to make the voice
  // again.
  StudioVoice::save(voice->id, name);
  // Preview file names hold the voice id, language and speed, none of which changes when the voice
  // is remade, so old files would go on playing the former voice.
  narration::remove_previews(vl_tts::voices::kStudioVoiceId);
  vl_tts::voices::set_elevenlabs_my_voice(name);
  return {};
}

vl::Result<void, std::string> delete_studio_voice() {
  auto reply = call_my_voice(action("delete"), 30);
  if (!reply) return vl::Err(reply.error());
  // Reached only after the backend agreed; on failure the local record stays and the deletion can
  // be tried again.
  forget_studio_voice();
  return {};
}

// Also called when the backend turns out to have no voice, so a record that is already gone is no
// error.
void forget_studio_voice() {
  if (auto p = StudioVoice::path()) {
    std::error_code ec;
    fs::remove(*p, ec);
  }
  vl_tts::voices::set_elevenlabs_my_voice(std::nullopt);
  narration::remove_previews(vl_tts::voices::kStudioVoiceId);
}

// A failed call changes nothing, since it does not tell whether the voice exists. A reply with a
// named voice updates the name, and a reply without one clears the local record.
void studio_status() {
  auto reply = call_my_voice(action("status"), 15);
  if (!reply) {
    vl::log::info(kLog, "studio voice status not loaded: " + reply.error());
    return;
  }
  {
    // The inner block releases the lock before the voice list and files are touched. A missing or
    // non-boolean value counts as not enabled.
    StudioStatus& s = status_record();
    std::lock_guard lock(s.mutex);
    const vl_json::Value* enabled = reply->find("enabled");
    s.enabled = enabled && enabled->is_bool() && enabled->as_bool();
  }
  const vl_json::Value* voice = reply->find("voice");
  if (voice && voice->is_object())
    if (const vl_json::Value* name = voice->find("name"); name && name->is_string()) {
      vl_tts::voices::set_elevenlabs_my_voice(std::string(name->as_string()));
      return;
    }
  forget_studio_voice();
}

bool studio_available() {
  StudioStatus& s = status_record();
  std::lock_guard lock(s.mutex);
  return s.enabled;
}

vl::Result<vl_json::Value, std::string> call_with_studio_voice(std::string_view function, const vl_json::Value& body,
                                                           std::uint64_t timeout_seconds) {
  // Read once, so that both tries go to the same backend even if the setting changes in between.
  const auto to = vl_backend::BackendAddress::from_settings();
  auto first = vl_backend::call_function(to, function, body, timeout_seconds);
  if (first) return std::move(*first);
  if (first.error().status == 404) {
    forget_studio_voice();
    return vl::Err(first.error().message);
  }
  if (first.error().status != 409) return vl::Err(first.error().message);
  auto studio = StudioVoice::load();
  if (!studio)
    return vl::Err(std::string(
        "Your studio voice was put away after a while unused, and the voice it was made from is not on this "
        "computer. Make it again under Narration → My voice."));
  // The saved id leads back to the local recording. This adds a whole create request, so the call
  // can last much longer than timeout_seconds.
  if (auto made = make_studio_voice(studio->from); !made)
    return vl::Err("Could not make your studio voice again: " + made.error());
  // The same body still fits, since studio requests name the voice "my_voice" and not by an id
  // that changes. There is no loop: a second 409 is returned as an error.
  auto second = vl_backend::call_function(to, function, body, timeout_seconds);
  if (!second) return vl::Err(second.error().message);
  return std::move(*second);
}

void rename_studio_voice_in_background(std::string name) {
  // The thread owns its copy of the name, as the caller's may be gone before the request is sent.
  std::thread([name = std::move(name)] {
    vl_json::Object body = action("rename");
    body.insert("name", name);
    if (auto r = call_my_voice(std::move(body), 30); !r) vl::log::warn(kLog, "studio voice not renamed: " + r.error());
  }).detach();
}

void delete_studio_voice_in_background() {
  std::thread([] {
    if (auto r = delete_studio_voice(); !r) vl::log::warn(kLog, "studio voice not deleted: " + r.error());
  }).detach();
}

}  // namespace vl_services::my_voice
