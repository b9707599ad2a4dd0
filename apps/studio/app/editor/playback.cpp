/*
 * Keeps the list of audio files a project names and moves the playhead by the length of the
 * buffers the device asks for. `open` starts the stream at once, so `advance_output` has to leave
 * the position alone until `start` sets the playing flag. The callback and the interface thread
 * share `PlaybackShared` and take its mutex for each access here.
 */
#include "app/editor/playback.h"

#include "vl_core/log.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"
#include "vl_project/single_name.h"
#include "vl_session/edit_session.h"

#include <algorithm>

namespace vorelle::editor {
namespace {

constexpr std::uint16_t kChannels = 2;
constexpr std::uint32_t kRate = 48000;

vl::Result<std::unique_ptr<vl_platform::audio::Stream>, vl_platform::audio::AudioError> open_output(
    vl_platform::audio::Host& host, const std::shared_ptr<PlaybackShared>& shared) {
  using namespace vl_platform::audio;
  std::shared_ptr<Device> device = host.default_output();
  if (!device) return vl::Err(AudioError{ErrorKind::DeviceNotAvailable, "no output device"});
  // The callback holds its own reference to the shared state, so that state lives as long as the
  // callback does.
  auto stream = build_output_stream(
      host, *device, StreamConfig{kChannels, kRate, 0},
      [shared](std::span<float> samples, const CallbackInfo& info) {
        advance_output(*shared, samples, kChannels, kRate, info.callback);
      },
      [](const AudioError& e) { vl::log::warn("vorelle::audio", "audio stream error: " + e.text()); });
  if (!stream) return vl::Err(stream.error());
  if (auto played = (*stream)->play(); !played) return vl::Err(played.error());
  return std::move(*stream);
}

}  // namespace

void advance_output(PlaybackShared& shared, std::span<float> samples, std::uint16_t channels,
                    std::uint32_t sample_rate, std::chrono::steady_clock::time_point now) {
  std::fill(samples.begin(), samples.end(), 0.0f);
  std::lock_guard lock(shared.mutex);
  if (!shared.playing) return;
  // The anchor takes the position before the advance, so it pairs this callback with the start of
  // its buffer. From 500 ms, 960 samples in 2 channels are 480 frames, or 10 ms at 48000 Hz: the
  // anchor reads 500 and the position becomes 510.
  shared.clock_anchor = PlaybackShared::Anchor{now, shared.position_ms};
  shared.position_ms += double(samples.size() / channels) * 1000.0 / sample_rate;
}

Playback Playback::open(std::shared_ptr<vl_platform::audio::Host> host) {
  Playback p;
  if (!host) host = vl_platform::audio::default_host();
  auto stream = open_output(*host, p.shared_);
  if (stream) p.output_ = std::move(*stream);
  else {
    p.output_warning_ = "audio output unavailable: " + stream.error().text();
    vl::log::warn("vorelle::audio", *p.output_warning_);
  }
  return p;
}

void Playback::load_project(const vl_project::Project& project, const std::filesystem::path& package) {
  ++loads_;
  sources_.clear();
  tracks_.clear();
  decoded_sources_.clear();
  ++tracks_marker_;
  // Checked after the clearing, so a project without scenes keeps no source or track of the one
  // before.
  if (project.scenes.empty()) return;
  const vl_project::Scene& scene = project.scenes.front();
  // Names come from the project file: each is looked for only inside its own folder.
  const auto add = [&](const std::filesystem::path& folder, std::string_view name) {
    if (auto file = vl_project::file_in_folder(folder, name)) sources_.push_back(std::move(*file));
  };
  for (const auto& v : scene.voice_overs) add(package / "voiceovers", v.file_name);
  if (const auto& music = project.config.audio.background_audio_file_name) add(package / "assets", *music);
  if (auto clips = vl_project::tracks::read_music_clips(scene))
    for (const auto& c : *clips)
      if (c.file_name) add(package / "assets", *c.file_name);
}

void Playback::sync_timeline(const vl_session::EditSession&) {}

// A temporary engine without an output collects the project's files, and the ones missing here are
// appended, so decoded data and the load count stay. The search covers files just appended, so a
// new file named twice goes in once; files the project no longer names stay listed.
void Playback::decode_clips(const vl_session::EditSession& session) {
  const std::size_t before = sources_.size();
  Playback fresh;
  fresh.load_project(session.package.project, session.package.folder);
  for (auto& s : fresh.sources_)
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(std::move(s));
  if (sources_.size() != before) ++tracks_marker_;
}

void Playback::start(double position_ms) {
  std::lock_guard lock(shared_->mutex);
  shared_->position_ms = position_ms;
  // An anchor from before the seek would pair an old time with an old position; the next callback
  // stamps a new one.
  shared_->clock_anchor.reset();
  shared_->playing = true;
}

void Playback::stop() {
  std::lock_guard lock(shared_->mutex);
  shared_->playing = false;
}

}  // namespace vorelle::editor
