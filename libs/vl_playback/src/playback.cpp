/*
 * Runs the preview's sound: opens the output, lays out the timeline for it, starts the decodes and
 * tells where the playhead is. Loading a project or syncing its timeline puts the layout in the
 * shared state under its mutex, and worker threads add the decoded audio to that same state, which
 * the output callback is given too. Workers raise a version counter as they deliver, and the
 * readers of decoded audio copy the shared lists into a view when that counter has moved. Loads
 * also carry a generation number, so a late decode of an earlier load is dropped.
 */
#include "vl_playback/playback.h"

#include "music_lists.h"
#include "playback_decode.h"
#include "recorded_boost_levels.h"
#include "voice_over_decode.h"
#include "vl_core/log.h"
#include "vl_media/audio/voice_cleanup_filter.h"
#include "vl_project/audio_edits.h"
#include "vl_project/single_name.h"
#include "vl_session/edit_session.h"

#include <algorithm>
#include <unordered_set>

namespace vl_playback {
namespace {

// The decode workers produce this same rate and channel count, and add_decoded_track labels the
// samples it is given with them.
constexpr std::uint16_t kOutputChannels = 2;
constexpr std::uint32_t kOutputRate = 48000;

// The stream is handed out only once it is playing. The callback holds its own reference to the
// shared state, so that state lives as long as the stream does.
vl::Result<std::unique_ptr<vl_platform::audio::Stream>, vl_platform::audio::AudioError> open_output(
    vl_platform::audio::Host& host, const std::shared_ptr<PlaybackShared>& shared, PlaybackClock clock) {
  using namespace vl_platform::audio;
  std::shared_ptr<Device> device = host.default_output();
  if (!device) return vl::Err(AudioError{ErrorKind::DeviceNotAvailable, "no output device"});
  auto stream = build_output_stream(
      host, *device, StreamConfig{kOutputChannels, kOutputRate, 0},
      [shared, clock = std::move(clock)](std::span<float> samples, const CallbackInfo& info) {
        // The playhead is where the sound heard is: a buffer filled now is heard once what the
        // output holds before it has played.
        const auto wait = info.heard ? std::max(*info.heard - info.callback, std::chrono::steady_clock::duration{})
                                     : std::chrono::steady_clock::duration{};
        // With a callback at 100 ms and its buffer heard at 120 ms, the samples are stamped 20 ms
        // after the clock. A missing or earlier heard time adds nothing.
        output_callback(*shared, samples, clock() + wait);
      },
      [](const AudioError& e) { vl::log::warn("vorelle::audio", "audio stream error: " + e.text()); });
  if (!stream) return vl::Err(stream.error());
  if (auto played = (*stream)->play(); !played) return vl::Err(played.error());
  return std::move(*stream);
}

// The result lists each kind once, microphone first, whatever the order of the files.
std::vector<vl_project::AudioClipTrack> recorded_kinds(const std::vector<RecordedFile>& files) {
  std::vector<vl_project::AudioClipTrack> kinds;
  const auto has = [&](TrackKind k) { return std::ranges::any_of(files, [&](const RecordedFile& f) { return f.kind == k; }); };
  if (has(TrackKind::Microphone)) kinds.push_back(vl_project::AudioClipTrack::Microphone);
  if (has(TrackKind::SystemAudio)) kinds.push_back(vl_project::AudioClipTrack::SystemAudio);
  return kinds;
}

// Only the first scene is laid out. With no scene or no recorded file there are no pieces.
std::vector<vl_engine::AudioItem> pieces_of(const PlaybackInput& input) {
  const auto& project = *input.project;
  if (project.scenes.empty()) return {};
  const auto kinds = recorded_kinds(input.recorded);
  if (kinds.empty()) return {};
  return vl_engine::lanes::clip_audio_items(project.scenes.front(), kinds, project.config.audio);
}

std::vector<vl_project::MusicClip> music_of(const PlaybackInput& input) {
  return vl_engine::lanes::music_parts(*input.project, input.segments);
}

// The fades are computed from the same `parts` list that the entries are built from, so the two
// match by index.
std::vector<ScheduledMusic> schedule_music(const PlaybackInput& input) {
  const auto parts = music_of(input);
  std::vector<ScheduledMusic> out;
  for (const auto& e : music_playback_entries(parts, vl_project::tracks::music_fades(parts), input.project->config))
    out.push_back({e.file, e.part.output_start_ms, e.part.duration_ms, e.part.file_offset_ms, e.fades.first,
                   e.fades.second, e.gain});
  return out;
}

}  // namespace

// The input points into the session and its asset lookup captures the session by reference, so it
// must not outlive the session.
PlaybackInput playback_input(const vl_session::EditSession& session) {
  PlaybackInput in;
  in.project = &session.package.project;
  in.package = session.package.folder;
  in.segments = session.segments;
  const auto add = [&](TrackKind kind, const auto& files, const auto& spans) {
    // A file without a span of its own starts at 0: with three files and two spans, the third gets
    // 0.
    for (std::size_t i = 0; i < files.size(); ++i) in.recorded.push_back({files[i], i < spans.size() ? spans[i].start_ms : 0, kind});
  };
  add(TrackKind::Microphone, session.media.microphone_files, session.media.microphone_spans);
  add(TrackKind::SystemAudio, session.media.system_audio_files, session.media.system_audio_spans);
  in.asset_path = [&session](std::string_view name) { return session.asset_path(name); };
  return in;
}

// Without a session no recorded files are listed, so only music and voice-overs can sound.
// `project` is held by pointer and must outlive the input, while the assets folder is copied into
// the lookup.
PlaybackInput playback_input(const vl_project::Project& project, const std::filesystem::path& package) {
  PlaybackInput in;
  in.project = &project;
  in.package = package;
  if (!project.scenes.empty()) in.segments = vl_engine::timeline::build_segments(project.scenes.front().slices);
  in.asset_path = [assets = package / "assets"](std::string_view name) -> std::optional<std::filesystem::path> {
    auto file = vl_project::file_in_folder(assets, name);
    std::error_code ec;
    // The error code overload keeps a failed file check from throwing; the asset then counts as
    // not found.
    if (file && std::filesystem::is_regular_file(*file, ec)) return file;
    return std::nullopt;
  };
  return in;
}

Playback::Playback() = default;
Playback::Playback(Playback&&) noexcept = default;

Playback& Playback::operator=(Playback&& other) noexcept {
  if (this == &other) return *this;
  // This object's own threads must be joined before `workers_` is replaced, since destroying a
  // joinable std::thread ends the program. The other object's workers go on undisturbed: they hold
  // the shared state and counters by shared pointer.
  stop_and_join();
  shared_ = std::move(other.shared_);
  counters_ = std::move(other.counters_);
  output_ = std::move(other.output_);
  output_warning_ = std::move(other.output_warning_);
  session_ = other.session_;
  loaded_recorded_ = std::move(other.loaded_recorded_);
  asked_ = std::move(other.asked_);
  loads_ = other.loads_;
  workers_ = std::move(other.workers_);
  view_ = std::move(other.view_);
  return *this;
}

Playback::~Playback() { stop_and_join(); }

// The output goes first, so sound ends before the wait for the workers. Decodes are not cancelled,
// so this blocks until the running ones are done.
void Playback::stop_and_join() {
  output_.reset();
  for (auto& w : workers_)
    if (w.thread.joinable()) w.thread.join();
  workers_.clear();
}

// A missing output is not fatal: the object is still returned, with a warning kept in it, and can
// load and decode as usual.
Playback Playback::open(std::shared_ptr<vl_platform::audio::Host> host, PlaybackClock clock) {
  Playback p;
  if (!host) host = vl_platform::audio::default_host();
  if (!clock) clock = [] { return std::chrono::steady_clock::now(); };
  auto stream = open_output(*host, p.shared_, std::move(clock));
  if (stream) p.output_ = std::move(*stream);
  else {
    p.output_warning_ = "audio output unavailable: " + stream.error().text();
    vl::log::warn("vorelle::audio", *p.output_warning_);
  }
  return p;
}

void Playback::start_worker(std::function<void()> body) {
  reap_workers();
  // Raised before the thread exists, so that a quick worker cannot lower the count first. The body
  // has to lower it once when it ends.
  ++counters_->pending_decodes;
  auto finished = std::make_shared<std::atomic<bool>>(false);
  workers_.push_back({finished, std::thread([body = std::move(body), finished] {
                        body();
                        finished->store(true);
                      })});
}

// Joins only threads whose body has returned, so the caller hardly waits. The flag is shared with
// the thread, so it stays valid when the Worker moves within the vector.
void Playback::reap_workers() {
  std::erase_if(workers_, [](Worker& w) {
    if (!w.finished->load()) return false;
    w.thread.join();
    return true;
  });
}

// load_recorded has to come first: it stores the list of recorded files that sync_timeline
// compares with, which keeps the sync from starting the same decode again.
void Playback::load_project(const PlaybackInput& input) {
  ++loads_;
  asked_.clear();
  load_recorded(input);
  sync_timeline(input);
}

void Playback::load_project(const vl_session::EditSession& session) { load_project(playback_input(session)); }

// An attached session takes precedence, and both arguments are then ignored.
void Playback::load_project(const vl_project::Project& project, const std::filesystem::path& package) {
  if (session_) load_project(*session_);
  else load_project(playback_input(project, package));
}

void Playback::load_recorded(const PlaybackInput& input) {
  // From here on, a worker started for an earlier load finds its number outdated and discards its
  // list.
  const std::uint64_t generation = ++counters_->load_generation;
  ++counters_->audio_version;
  loaded_recorded_ = input.recorded;
  const auto pieces = pieces_of(input);
  const std::string& preset = input.project->config.audio.microphone_audio_preset;
  RecordedDecodeJob job{{}, shared_, counters_, generation};
  for (const auto& file : input.recorded) {
    // A file gets one entry for each boost level it needs, decoded with that boost in its filter.
    // System audio is cleaned up with "voice" whatever the microphone preset is.
    const bool microphone = file.kind == TrackKind::Microphone;
    for (const auto& level : recorded_boost_levels({{file.path, microphone}}, pieces, "voice"))
      job.entries.push_back({file.path, level.boost_db, file.kind,
                             vl_media::audio::voice_cleanup_filter(microphone ? preset : "voice", level.boost_db),
                             file.start_ms});
  }
  // Runs even with no entries, as the empty result is what clears the recorded audio of the
  // project before.
  start_worker([job = std::move(job)]() mutable { load_worker(std::move(job)); });
}

void Playback::sync_timeline(const PlaybackInput& input) {
  // Pieces, spans and music are worked out before the lock is taken, so that it is held only
  // briefly.
  auto pieces = pieces_of(input);
  auto spans = input.project->scenes.empty()
                   ? std::vector<vl_engine::VoiceOverSpan>{}
                   : vl_engine::lanes::voice_over_spans(input.project->scenes.front(), input.segments);
  auto music = schedule_music(input);
  {
    std::lock_guard lock(shared_->mutex);
    shared_->pieces = std::move(pieces);
    shared_->voice_overs = std::move(spans);
    shared_->end_ms = vl_engine::timeline::timeline_end(input.segments);
    shared_->music = std::move(music);
  }
  // A recording whose files changed (another session appended) is heard in full again.
  if (input.recorded != loaded_recorded_) load_recorded(input);
  decode_music(input);
  decode_clips(input);
}

void Playback::sync_timeline(const vl_session::EditSession& session) { sync_timeline(playback_input(session)); }

// Names not in the cache are looked up at every call, so a file that was missing or failed to
// decode gets another try at the next sync.
void Playback::decode_music(const PlaybackInput& input) {
  std::unordered_set<std::string> decoded;
  {
    std::lock_guard lock(shared_->mutex);
    for (const auto& [name, audio] : shared_->music_cache) decoded.insert(name);
  }
  std::vector<std::string> names = music_files_to_decode(music_of(input), input.project->config, decoded);
  // std::unique removes only neighbouring repeats, hence the sort.
  std::ranges::sort(names);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  CacheDecodeJob job{{}, shared_, counters_};
  for (auto& name : names)
    if (auto path = input.asset_path ? input.asset_path(name) : std::nullopt)
      job.entries.push_back({std::move(name), std::move(*path), std::nullopt});
  if (job.entries.empty()) return;
  start_worker([job = std::move(job)]() mutable { decode_music_worker(std::move(job)); });
}

void Playback::decode_clips(const PlaybackInput& input) {
  // Cleared before the early return, so that a project without scenes reports no missing takes.
  missing_voice_overs_.clear();
  if (input.project->scenes.empty()) return;
  const std::string& preset = input.project->config.audio.microphone_audio_preset;
  std::unordered_set<std::string> decoded;
  {
    std::lock_guard lock(shared_->mutex);
    // Takes are decoded through the preset's clean-up chain: another preset makes them all stale.
    if (shared_->clip_preset != preset) {
      shared_->clip_cache.clear();
      shared_->clip_preset = preset;
    }
    for (const auto& [key, audio] : shared_->clip_cache) decoded.insert(key);
  }
  auto keys = voice_over_decode_keys(input.project->scenes.front().voice_overs, decoded);
  std::ranges::sort(keys, {}, &VoiceOverDecodeKey::key);
  keys.erase(std::unique(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.key == b.key; }), keys.end());
  CacheDecodeJob job{{}, shared_, counters_};
  auto found = voice_over_decode_files(keys, input.package, preset);
  missing_voice_overs_ = std::move(found.missing);
  for (auto& f : found.files) job.entries.push_back({std::move(f.key), std::move(f.path), std::move(f.filter)});
  if (job.entries.empty()) return;
  start_worker([job = std::move(job)]() mutable { decode_voice_overs_worker(std::move(job)); });
}

void Playback::decode_clips(const vl_session::EditSession& session) { decode_clips(playback_input(session)); }

// Each key is acted on once until the next load_project clears the set, so repeated requests for a
// file that cannot be decoded do not start a decode every time.
void Playback::ask_for(const std::string& key, const PlaybackInput& input) {
  if (!asked_.insert(key).second) return;
  decode_clips(input);
  decode_music(input);
}

std::optional<double> Playback::clip_duration_ms(std::string_view file_name) const {
  std::lock_guard lock(shared_->mutex);
  for (const auto& [key, audio] : shared_->clip_cache) {
    // A key is the file name alone or the name followed by '@' and more: "a.wav@x" matches
    // "a.wav", while "a.wav2" does not.
    const bool same = key == file_name || (key.size() > file_name.size() && key.starts_with(file_name) &&
                                           key[file_name.size()] == '@');
    if (!same || !audio || !audio->sample_rate) continue;
    // 96000 frames at 48000 Hz give 2000 ms. Counting at least one frame keeps the duration of an
    // empty take above zero.
    return static_cast<double>(std::max<std::size_t>(audio->frames(), 1)) * 1000.0 / audio->sample_rate;
  }
  return std::nullopt;
}

bool Playback::has_audio() const {
  std::lock_guard lock(shared_->mutex);
  return !shared_->recorded.empty() || !shared_->music_cache.empty() || !shared_->clip_cache.empty();
}

void Playback::refresh_view() const {
  // The version is read before the copy: a change landing in between is copied now and once more
  // at the next call, but never missed. `view_` itself has no lock, so its readers must share one
  // thread.
  const std::uint64_t version = counters_->audio_version.load();
  if (view_.version == version) return;
  view_.version = version;
  std::lock_guard lock(shared_->mutex);
  view_.clips = shared_->clip_cache;
  view_.music = shared_->music_cache;
  if (view_.recorded_version != shared_->recorded_version) {
    view_.recorded_version = shared_->recorded_version;
    view_.tracks.clear();
    // A file may be held at several boost levels; only its unboosted decode is shown. The marker
    // below moves only when the recorded list was replaced or added to, not for music or takes.
    for (const auto& t : shared_->recorded)
      if (t.boost_db == 0 && t.audio) view_.tracks.push_back({t.audio->samples, t.start_ms, t.kind});
    ++view_.tracks_marker;
  }
}

const std::vector<DecodedTrack>& Playback::decoded_tracks() const {
  refresh_view();
  return view_.tracks;
}

std::uint64_t Playback::tracks_marker() const {
  refresh_view();
  return view_.tracks_marker;
}

// Clips are searched before music. The view keeps the audio alive, so use the pointer before a
// later call refreshes it.
const DecodedSource* Playback::decoded_source(const std::string& key) const {
  refresh_view();
  if (const auto it = view_.clips.find(key); it != view_.clips.end()) return it->second.get();
  if (const auto it = view_.music.find(key); it != view_.music.end()) return it->second.get();
  return nullptr;
}

void Playback::add_decoded_track(DecodedTrack track) {
  {
    std::lock_guard lock(shared_->mutex);
    auto audio = std::make_shared<const DecodedAudio>(DecodedAudio{std::move(track.samples), kOutputRate, kOutputChannels});
    shared_->recorded.push_back({std::move(audio), 0, track.kind, track.start_ms});
    ++shared_->recorded_version;
  }
  ++counters_->audio_version;
}

double Playback::start(double position_ms) {
  std::lock_guard lock(shared_->mutex);
  // With an end at 5000, a start from 4999 or later begins again at 0. The caller gets back the
  // position really used.
  if (position_ms >= shared_->end_ms - 1) position_ms = 0;
  shared_->position_ms = position_ms;
  shared_->started_ms = position_ms;
  // The old anchor belongs to the previous run; until a new one is set, playhead reports the plain
  // position.
  shared_->clock_anchor.reset();
  shared_->playing = true;
  return position_ms;
}

void Playback::stop() {
  std::lock_guard lock(shared_->mutex);
  shared_->playing = false;
}

std::optional<Playback::Playhead> Playback::playhead(PlaybackInstant now, std::chrono::nanoseconds ahead) const {
  if (!has_output() || !has_audio()) return std::nullopt;
  std::lock_guard lock(shared_->mutex);
  Playhead p{shared_->position_ms, shared_->playing};
  if (shared_->clock_anchor && shared_->playing) {
    // Negative until the anchor's sound is heard. Started at 1000 with the anchor 40 ms away and
    // nothing ahead, the sum is 960 and is raised to 1000. With `position_ms` at 1500 and 10 ms
    // ahead, the result stops at 1510.
    const double since = std::chrono::duration<double, std::milli>(now + ahead - shared_->clock_anchor->at).count();
    const double ahead_ms = std::chrono::duration<double, std::milli>(ahead).count();
    // Before the first buffer is heard the anchor lies ahead: the playhead waits at the start.
    // A stalled output holds it where its sound ends.
    p.ms = std::min(std::max(shared_->clock_anchor->position_ms + since, shared_->started_ms),
                    shared_->position_ms + ahead_ms);
  }
  return p;
}

}  // namespace vl_playback
