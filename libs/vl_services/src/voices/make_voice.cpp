/*
 * Makes a voice from the user's recordings. The recordings are trimmed and joined into one track,
 * which is cut to length and brought to a set loudness; the models are fetched if needed, and a
 * preview line is read with the new voice. Only after that reading succeeds are the files written,
 * in a folder beside the final one that is then renamed into place. When a voice is remade, a
 * failure before the swap therefore leaves its old files as they were.
 */
#include "vl_services/make_voice.h"

#include "vl_json/datetime.h"
#include "vl_media/audio/read_audio.h"
#include "vl_services/model_sets.h"
#include "vl_services/my_voice.h"
#include "vl_services/read_with_my_voice.h"
#include "vl_services/service_texts.h"
#include "vl_services/voice_previews.h"
#include "vl_tts/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vl_services::my_voice {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPreviewLine = "Hi! This is how I sound reading your video's narration.";

// Writes the offset as "+00:00" in place of "Z". list_voices sorts by comparing this text, so all
// voices need the same form.
std::string utc_now_text() {
  std::string t = vl_json::format_datetime(vl_json::DateTime::now());
  if (t.ends_with('Z')) t.replace(t.size() - 1, 1, "+00:00");
  return t;
}

void normalise(std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  // Scales the loudest sample to kReadingPeak: a peak of 0.25 gives a gain of four times that
  // value. The floor of 1e-6 avoids dividing by zero on a silent track.
  const float gain = narration::kReadingPeak / std::max(peak, 1e-6f);
  for (float& s : samples) s *= gain;
}

// Writes the voice's three files into `dir`, which is made first.
vl::Result<void, std::string> write_voice(const fs::path& dir, const std::vector<float>& track,
                                          std::size_t reference_samples, const MyVoice& description) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return vl::Err("Could not save your voice: " + ec.message());
  const std::span<const float> all(track);
  // reference.wav is the opening part of the same track that recordings.wav holds whole, so
  // `reference_samples` must not be more than the track's length.
  for (const auto& [name, samples] : {std::pair{"reference.wav", all.first(reference_samples)}, std::pair{"recordings.wav", all}})
    if (auto written = vl_tts::write_wav(samples, dir / name); !written)
      return vl::Err("Could not save your voice: " + written.error().text());
  return description.save_in(dir);
}

// Puts `built` in the place of `target`; the old folder goes only once the new one is in.
vl::Result<void, std::string> swap_in(const fs::path& built, const fs::path& target) {
  std::error_code ec;
  const fs::path old = target.string() + "-old";
  // Clears what an earlier, interrupted swap may have left, since a folder cannot be renamed onto
  // one that has files in it.
  fs::remove_all(old, ec);
  const bool had_old = fs::exists(fs::symlink_status(target, ec));
  if (had_old) {
    fs::rename(target, old, ec);
    if (ec) return vl::Err("Could not save your voice: " + ec.message());
  }
  fs::rename(built, target, ec);
  if (ec) {
    if (had_old) fs::rename(old, target, ec);
    return vl::Err("Could not save your voice: " + ec.message());
  }
  // A failure here is ignored because the new voice is already in place; the next swap clears the
  // leftover.
  if (had_old) fs::remove_all(old, ec);
  return {};
}

}  // namespace

// Cuts the quiet ends off each recording and joins the rest in the given order. Recordings without
// sound or with too short a piece are passed over, but one that cannot be read fails the whole
// join.
vl::Result<JoinedSpeech, std::string> join_recordings(const std::vector<fs::path>& recordings, bool reduce_noise) {
  JoinedSpeech joined;
  for (const fs::path& recording : recordings) {
    // Later recordings are not even opened once the track is long enough. The last piece may run
    // past the limit; make_voice cuts it.
    if (joined.track.size() >= kLongestTrack) break;
    auto audio = vl_media::audio::read_audio(recording, vl_tts::kSpeechSampleRate, 1,
                                             reduce_noise ? std::optional(kNoiseFilter) : std::nullopt);
    if (!audio) return vl::Err("Could not read " + recording.string() + ": " + audio.error().text());
    const std::vector<float>& s = *audio->samples;
    auto loud = [](float x) { return std::abs(x) > kSoundThreshold; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    if (first == s.end()) continue;
    // base() of the reverse iterator points one past the last loud sample, so the range from
    // `first` to `last` includes that sample.
    const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    if (static_cast<std::size_t>(last - first) < kShortestPiece) continue;
    if (!joined.track.empty()) joined.track.insert(joined.track.end(), kJoinGap, 0.0f);
    joined.track.insert(joined.track.end(), first, last);
    // The gaps put between pieces are not counted, so they cannot help to reach kLeastSpeech.
    joined.speech_samples += static_cast<std::size_t>(last - first);
  }
  return joined;
}

vl::Result<std::string, std::string> make_voice(const MakeVoiceRequest& request, const MakeVoiceEvents& events) {
  auto joined = join_recordings(request.recordings, request.reduce_noise);
  if (!joined) return vl::Err(joined.error());
  if (joined->speech_samples < kLeastSpeech) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "These recordings have %.0f s of voice; at least %.0f s are needed (about 20 s sounds best). Record "
                  "more, or pick more takes.",
                  joined->speech_samples / 24000.0, 10.0);
    return vl::Err(std::string(text));
  }
  std::vector<float>& track = joined->track;
  // Cut before normalising, so that the peak is taken from samples that are kept.
  track.resize(std::min(track.size(), kLongestTrack));
  normalise(track);
  const std::size_t reference = std::min(track.size(), kLongestReference);

  if (events.stage) events.stage(0);
  // This job has no way to be cancelled; the flag is there because the download and the reading
  // both require one.
  const std::atomic<bool> never = false;
  if (auto models = narration::download_clone_models(never, events.download); !models)
    return vl::Err("Could not download the voice model: " + models.error());
  if (events.stage) events.stage(1);

  // A remade voice keeps its id, and so its folder, as long as the id is one voice_dir accepts;
  // otherwise a new id is made.
  const std::string id = request.remake && voice_dir(*request.remake) ? *request.remake : new_voice_id();
  // The length is kept in seconds to one decimal, at 24000 samples a second: 100000 samples are
  // 41.67 tenths, rounded to 42, which gives 4.2.
  MyVoice description{id, request.name, utc_now_text(), std::round(reference / 2400.0) / 10.0};

  narration::remove_previews(id);
  auto preview = narration::read_with_my_voice(kPreviewLine, std::span(track).first(reference), never, events.reading);
  if (!preview) return vl::Err("Could not read with your voice: " + preview.error());
  // The reading is kept as the voice's preview under its id and creation time. Failing to save it
  // does not stop the voice from being made.
  if (auto path = narration::preview_path(id, description.created_at))
    (void)narration::save_preview(*path, preview->samples);

  auto dir = voice_dir(id);
  if (!dir) return vl::Err(std::string("no folder for your voice"));
  // Built under a name no voice can have ("-" is not a folder name of a voice), then swapped in.
  const fs::path built = dir->string() + "-new";
  std::error_code ec;
  fs::remove_all(built, ec);
  if (auto written = write_voice(built, track, reference, description); !written) {
    fs::remove_all(built, ec);
    return vl::Err(written.error());
  }
  if (auto swapped = swap_in(built, *dir); !swapped) {
    fs::remove_all(built, ec);
    return vl::Err(swapped.error());
  }
  return id;
}

}  // namespace vl_services::my_voice
