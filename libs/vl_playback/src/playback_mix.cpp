// The output callback's mix. Each buffer first takes its frames' times, then chooses what can
// sound in them (the pieces with their tracks of the chosen boost, the takes and the music
// parts, each looked up in its cache once), then adds each chosen file over just the frames it
// covers, so a busy project costs per frame only what actually sounds. Nothing is decoded,
// resampled or filtered here: a piece's tempo reads its source faster or slower at the nearest
// earlier frame.
#include "vl_playback/playback.h"

#include "voice_over_decode.h"

#include <algorithm>
#include <cmath>

namespace vl_playback {

// One decoded file sounding over [start, end) of the timeline, its file time at timeline time
// t being (t - start) × tempo + origin.
struct PlaybackShared::MixScratch {
  struct Voice {
    const float* data = nullptr;
    std::size_t frames = 0;
    std::uint16_t channels = 2;
    std::uint16_t right = 1;  // the right sample's place in a frame: 0 for a one-channel file
    double start = 0, end = 0, tempo = 1, origin = 0;
    double frames_per_ms = 48;
    float gain = 0;
    bool loops = false;  // music: a file shorter than its part starts again
    bool fades = false;  // music whose fades reach into this buffer
    double fade_in = 0, fade_out = 0;
  };
  std::vector<Voice> voices;
  std::vector<double> times;         // the timeline time of each frame of the buffer
  std::vector<float> left, right;    // the buffer's mix before limiting
};

namespace {

using Voice = PlaybackShared::MixScratch::Voice;

constexpr double kFrameMs = 1000.0 / 48000.0;
constexpr double kSameBoostDb = 0.05;
// The position walks in steps of 1/48 ms, so a time meant to fall on a frame may lie a hair
// below it after many steps: a thousandth of a frame keeps it from reading the frame before.
constexpr double kFrameSlack = 1e-3;

// Whether [start, end) can hold a frame of the buffer between `first` and `last`.
inline bool within(double start, double end, double first, double last) {
  return start <= last + kFrameMs && end > first - kFrameMs;
}

std::optional<Voice> voice_of(const std::shared_ptr<const DecodedAudio>& audio, double start, double end, float gain) {
  if (!audio || !audio->samples || audio->frames() == 0) return std::nullopt;
  Voice v;
  v.data = audio->samples->data();
  v.channels = audio->channels ? audio->channels : 1;
  v.right = v.channels > 1 ? 1 : 0;
  v.frames = audio->samples->size() / v.channels;
  v.frames_per_ms = audio->sample_rate / 1000.0;
  v.start = start;
  v.end = end;
  v.gain = gain;
  return v;
}

const std::shared_ptr<const DecodedAudio>* find(const AudioCache& cache, const std::string& key) {
  const auto it = cache.find(key);
  return it == cache.end() ? nullptr : &it->second;
}

void choose_pieces(const PlaybackShared& s, std::vector<Voice>& out, double first, double last, float g) {
  for (const auto& piece : s.pieces) {
    if (piece.muted || !within(piece.output_start_ms, piece.output_end_ms, first, last)) continue;
    const TrackKind kind = piece.track == vl_project::AudioClipTrack::Microphone ? TrackKind::Microphone
                                                                                  : TrackKind::SystemAudio;
    // The piece's own boost when decoded, else the kind's first variant (a boost not loaded yet).
    std::optional<double> boost;
    for (const auto& t : s.recorded)
      if (t.kind == kind && std::abs(t.boost_db - piece.boost_db) < kSameBoostDb) boost = t.boost_db;
    if (!boost)
      for (const auto& t : s.recorded)
        if (t.kind == kind) {
          boost = t.boost_db;
          break;
        }
    if (!boost) continue;
    for (const auto& t : s.recorded) {
      if (t.kind != kind || std::abs(t.boost_db - *boost) >= kSameBoostDb) continue;
      auto v = voice_of(t.audio, piece.output_start_ms, piece.output_end_ms, static_cast<float>(piece.volume) * g);
      if (!v) continue;
      v->tempo = piece.tempo;
      v->origin = piece.source_start_ms - t.start_ms;
      out.push_back(*v);
    }
  }
}

void choose_takes(const PlaybackShared& s, std::vector<Voice>& out, double first, double last, float g) {
  for (const auto& span : s.voice_overs) {
    if (span.disabled || span.file_name.empty() || !within(span.output_start_ms, span.output_end_ms, first, last)) continue;
    const auto* audio = find(s.clip_cache, take_cache_key(span.file_name, span.boost_db));
    if (!audio) continue;
    auto v = voice_of(*audio, span.output_start_ms, span.output_end_ms, static_cast<float>(span.volume) * g);
    if (!v) continue;
    v->origin = span.file_offset_ms;
    out.push_back(*v);
  }
}

void choose_music(const PlaybackShared& s, std::vector<Voice>& out, double first, double last, float g) {
  if (s.music_cache.empty()) return;
  for (const auto& part : s.music) {
    const double end = part.output_start_ms + part.duration_ms;
    if (!(part.gain > 0) || !within(part.output_start_ms, end, first, last)) continue;
    const auto* audio = find(s.music_cache, part.key);
    if (!audio) continue;
    auto v = voice_of(*audio, part.output_start_ms, end, part.gain * g);
    if (!v) continue;
    v->origin = part.file_offset_ms;
    v->loops = true;
    v->fade_in = part.fade_in_ms;
    v->fade_out = part.fade_out_ms;
    v->fades = (part.fade_in_ms > 0 && first - kFrameMs < part.output_start_ms + part.fade_in_ms) ||
               (part.fade_out_ms > 0 && last + kFrameMs > end - part.fade_out_ms);
    out.push_back(*v);
  }
}

inline double fade(const Voice& v, double t) {
  const double in = v.fade_in > 0 ? std::clamp((t - v.start) / v.fade_in, 0.0, 1.0) : 1.0;
  const double out = v.fade_out > 0 ? std::clamp((v.end - t) / v.fade_out, 0.0, 1.0) : 1.0;
  return std::min(in, out);
}

}  // namespace

void output_callback(PlaybackShared& s, std::span<float> samples, PlaybackInstant now) {
  std::lock_guard lock(s.mutex);
  if (!s.playing) {
    std::fill(samples.begin(), samples.end(), 0.0f);
    return;
  }
  s.clock_anchor = PlaybackShared::Anchor{now, s.position_ms};
  if (!s.scratch) s.scratch = std::make_shared<PlaybackShared::MixScratch>();
  auto& scratch = *s.scratch;
  std::vector<Voice>& voices = scratch.voices;
  voices.clear();
  const std::size_t frames = (samples.size() + 1) / 2;

  // The frames' times, up to the end of the timeline, where playing stops.
  auto& times = scratch.times;
  times.resize(frames);
  double t = s.position_ms;
  const double end_ms = s.end_ms;
  std::size_t played = 0;
  for (; played < frames && t < end_ms; ++played, t += kFrameMs) times[played] = t;
  if (played < frames) s.playing = false;
  times.resize(played);
  s.position_ms = t;

  if (played > 0) {
    const float g = s.output_gain;
    choose_pieces(s, voices, times.front(), times.back(), g);
    choose_takes(s, voices, times.front(), times.back(), g);
    choose_music(s, voices, times.front(), times.back(), g);
  }
  scratch.left.assign(played, 0.0f);
  scratch.right.assign(played, 0.0f);
  for (Voice& v : voices) {
    const double scale = v.tempo * v.frames_per_ms;
    const double shift = (v.origin - v.start * v.tempo) * v.frames_per_ms + kFrameSlack;
    // The frames in [start, end): the times only grow.
    const auto first = std::size_t(std::lower_bound(times.begin(), times.end(), v.start) - times.begin());
    const auto last = std::size_t(std::lower_bound(times.begin() + std::ptrdiff_t(first), times.end(), v.end) - times.begin());
    // Locals, so the loop keeps them in registers across its stores into the mix.
    const float* data = v.data;
    const std::size_t count = v.frames, channels = v.channels, right = v.right;
    const bool loops = v.loops, fades = v.fades;
    const float gain = v.gain;
    const double* time = times.data();
    float* left_mix = scratch.left.data();
    float* right_mix = scratch.right.data();
    for (std::size_t f = first; f < last; ++f) {
      // A file time before the file's start is silence: a later session's file is not yet
      // playing (holding its first frame there would add a constant offset).
      const double at = time[f] * scale + shift;
      if (at < 0) continue;
      auto index = static_cast<std::size_t>(at);
      if (index >= count) {
        if (!loops) continue;
        index %= count;
      }
      const float g = fades ? static_cast<float>(fade(v, time[f])) * gain : gain;
      const float* frame = data + index * channels;
      left_mix[f] += frame[0] * g;
      right_mix[f] += frame[right] * g;
    }
  }
  for (std::size_t f = 0; f < frames; ++f) {
    const bool sounding = f < played;
    samples[2 * f] = sounding ? std::clamp(scratch.left[f], -1.0f, 1.0f) : 0.0f;
    if (2 * f + 1 < samples.size()) samples[2 * f + 1] = sounding ? std::clamp(scratch.right[f], -1.0f, 1.0f) : 0.0f;
  }
}

}  // namespace vl_playback
