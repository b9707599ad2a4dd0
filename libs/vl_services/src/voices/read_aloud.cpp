/*
 * Turns text into a WAV file in the package's "voiceovers" folder and a transcript holding the
 * time of each word. read picks one of three engines by voice id and returns its speech in a
 * common form. read_aloud then finds a free file name, writes the audio and files the transcript
 * under that same name, so the two belong together.
 */
#include "vl_services/read_aloud.h"

#include "vl_core/local_time.h"
#include "vl_project/transcript.h"
#include "vl_project/transcript_files.h"
#include "vl_services/model_sets.h"
#include "vl_services/my_voice.h"
#include "vl_services/narration_jobs.h"
#include "vl_services/read_with_my_voice.h"
#include "vl_services/studio_reading.h"
#include "vl_tts/kokoro.h"
#include "vl_tts/kokoro_files.h"
#include "vl_tts/voices.h"
#include "vl_tts/wav.h"

#include <cstdio>
#include <ctime>

namespace vl_services::narration {
namespace fs = std::filesystem;

namespace {

// Carries what the transcript needs, so that read_aloud need not know which engine spoke.
struct Reading {
  vl_tts::Speech speech;
  std::string engine;
  std::string language;  // as recorded in the transcript
};

vl::Result<Reading, std::string> read(std::string_view text, std::string_view voice, double speed,
                                      const std::optional<std::string>& language) {
  if (const vl_tts::Voice* backend = vl_tts::voices::find(voice)) {
    // A voice with a language of its own keeps it whatever the caller asks. With neither, no
    // language is sent and the transcript records "en".
    const std::optional<std::string> asked = backend->language ? backend->language : language;
    auto speech = studio_voice(text, voice, speed, asked);
    if (!speech) return vl::Err(speech.error());
    return Reading{std::move(*speech), "elevenlabs", asked.value_or("en")};
  }
  if (is_my_voice_id(voice)) {
    auto reference = my_voice::reference_samples(voice);
    if (!reference) return vl::Err(reference.error());
    // read_aloud takes no cancel flag, so one that is never set is passed and the reading runs to
    // its end. Speed and language are not used for this voice.
    const std::atomic<bool> never = false;
    auto speech = read_with_my_voice(text, *reference, never);
    if (!speech) return vl::Err(speech.error());
    return Reading{std::move(*speech), "chatterbox", "en"};
  }
  const vl_tts::KokoroVoice* stock = vl_tts::kokoro_voice(voice);
  if (!stock) return vl::Err("unknown voice " + std::string(voice));
  const std::atomic<bool> never = false;
  auto folder = download_kokoro_models(never, {});
  if (!folder) return vl::Err(folder.error());
  auto engine = vl_tts::kokoro::engine(*folder);
  if (!engine) return vl::Err(engine.error().message);
  auto speech = (*engine)->synthesize(text, *stock, static_cast<float>(speed));
  if (!speech) return vl::Err(speech.error().message);
  return Reading{std::move(*speech), "kokoro", "en"};
}

}  // namespace

std::string take_file_name(std::chrono::system_clock::time_point at) {
  const std::string stamp = vl::local_time_text(std::chrono::system_clock::to_time_t(at), "%Y%m%d-%H%M%S");
  // The remainder keeps the part below one second: a count of 1,234,567 ms gives 567. The name
  // pads it to three digits, so 7 becomes "007" and names within one second sort by time.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count() % 1000;
  char buf[64];
  std::snprintf(buf, sizeof buf, "narration-%s-%03d.wav", stamp.c_str(), static_cast<int>(ms));
  return buf;
}

// Tries the name itself, then numbers from 2 upwards: with "a.wav" and "a-2.wav" taken the answer
// is "a-3.wav". enhance_take uses it too.
std::string free_file_name(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is missing still counts as
  // taken. Following it would report the name as free.
  if (!fs::exists(fs::symlink_status(folder / name, ec))) return name;
  const fs::path p(name);
  for (int n = 2;; ++n) {
    std::string candidate = p.stem().string() + "-" + std::to_string(n) + p.extension().string();
    if (!fs::exists(fs::symlink_status(folder / candidate, ec))) return candidate;
  }
}

vl::Result<ReadTake, std::string> read_aloud(const fs::path& package, std::string_view text, std::string_view voice,
                                             double speed, const std::optional<std::string>& language) {
  auto reading = read(text, voice, speed, language);
  if (!reading) return vl::Err(reading.error());

  const fs::path folder = package / "voiceovers";
  std::error_code ec;
  fs::create_directories(folder, ec);
  // A folder that already exists is not an error here; ec is set only when it could not be made.
  if (ec) return vl::Err(ec.message());
  const std::string file_name = free_file_name(folder, take_file_name(std::chrono::system_clock::now()));
  if (auto written = vl_tts::write_wav(reading->speech.samples, folder / file_name); !written)
    return vl::Err(written.error().message);

  std::vector<vl_project::TranscriptItem> items;
  // The list's size before each push serves as the item's index, so items count 0, 1, 2 in spoken
  // order.
  for (const vl_tts::SpeechWord& w : reading->speech.words)
    items.push_back({static_cast<std::uint32_t>(items.size()), w.start_ms, w.end_ms, w.text, std::nullopt, {}});
  vl_project::Generator generator{reading->engine, std::string(voice), reading->language, std::nullopt, {}};
  auto transcript = vl_project::new_voice_over_transcript(file_name, std::move(generator), std::move(items));
  if (auto filed = vl_project::write_transcript_file(package, transcript); !filed) return vl::Err(filed.error().fmt());
  // Multiplying by 1000.0 first keeps the division in floating point: half of kSampleRate in
  // samples gives 500 ms, not 0.
  return ReadTake{file_name, reading->speech.samples.size() * 1000.0 / vl_tts::kSampleRate};
}

}  // namespace vl_services::narration
