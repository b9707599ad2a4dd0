/*
 * Turns the first scene's audible sound into a flat list of encoder inputs, each with a file, a
 * stretch of it to read, a filter, a volume, a tempo and a delay on the output. Three passes
 * append to one vector: recorded tracks, voice-overs, then music. Each pass takes its pieces from
 * the engine's lane functions and drops the silent ones before building an input. Only music needs
 * the probe, whose answers are kept for the length of one pass.
 */
#include "vl_export/audio_inputs.h"

#include "vl_core/at_least.h"
#include "vl_core/file_checks.h"
#include "vl_core/log.h"
#include "vl_engine/audio_lanes.h"
#include "vl_media/audio/voice_cleanup_filter.h"
#include "vl_project/audio_edits.h"
#include "vl_project/single_name.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

namespace vl_export {
namespace {

namespace fs = std::filesystem;
using vl_project::AudioClipTrack;

constexpr std::string_view kLog = "vl_export";
// Pieces must be longer than this, so one of exactly 1 ms is dropped. It is compared with source
// time in file_piece, and with output time for recording items and music parts.
constexpr double kShortestPieceMs = 1;

// Seconds with three decimals, as ffmpeg's filter options take them.
std::string seconds_text(double ms) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", ms / 1000);
  return buf;
}

std::span<const fs::path> files_of(const ExportSession& session, AudioClipTrack track) {
  return track == AudioClipTrack::Microphone ? session.microphone_files() : session.system_audio_files();
}

std::span<const RecordedFileSpan> spans_of(const ExportSession& session, AudioClipTrack track) {
  return track == AudioClipTrack::Microphone ? session.microphone_spans() : session.system_audio_spans();
}

// The piece of an item's source range that one file holds, read from the file's own time and
// placed on the output where that piece of the item plays; none when the file holds none of it.
std::optional<AudioInput> file_piece(const vl_engine::AudioItem& item, const RecordedFileSpan& span) {
  // Overlap of two ranges on the recording's clock. With an item of 4000..10000 and a file
  // starting at 6000 and lasting 10000, from is 6000 and to is 10000, so the file is read from 0
  // to 4000.
  const double from = std::max(item.source_start_ms, span.start_ms);
  const double to = std::min(item.source_end_ms, span.start_ms + span.duration_ms);
  // Written as a negation so that a NaN bound is refused along with an empty or negative overlap.
  if (!(to - from > kShortestPieceMs)) return std::nullopt;
  AudioInput in;
  in.start_ms = from - span.start_ms;
  in.end_ms = to - span.start_ms;
  in.volume = item.volume;
  in.tempo = item.tempo;
  const double tempo = vl::playable_speed(item.tempo);  // as the encoder's tempo chain
  // Source time skipped before this file shrinks or grows with the tempo. If the item above starts
  // at 1000 on the output and its playable speed is 2, the 2000 ms before the file take 1000 ms,
  // giving a delay of 2000.
  in.delay_ms = item.output_start_ms + (from - item.source_start_ms) / tempo;
  return in;
}

void add_recording_audio(const ExportSession& session, const vl_project::Scene& scene, std::vector<AudioInput>& out) {
  const vl_project::AudioConfig& audio = session.project().config.audio;
  std::vector<AudioClipTrack> tracks;
  // A track without files is not asked for, so no items are laid out for it.
  if (!session.microphone_files().empty()) tracks.push_back(AudioClipTrack::Microphone);
  if (!session.system_audio_files().empty()) tracks.push_back(AudioClipTrack::SystemAudio);
  for (const vl_engine::AudioItem& item : vl_engine::lanes::clip_audio_items(scene, tracks, audio)) {
    if (item.muted || !(item.volume > 0) || !(item.output_end_ms - item.output_start_ms > kShortestPieceMs)) continue;
    // System audio gets no clean-up chain, only the boost.
    const std::string_view preset =
        item.track == AudioClipTrack::Microphone ? std::string_view(audio.microphone_audio_preset) : std::string_view();
    const auto filter = vl_media::audio::voice_cleanup_filter(preset, item.boost_db);
    const auto files = files_of(session, item.track);
    const auto spans = spans_of(session, item.track);
    // An item that runs across several files gives one input per file holding part of it, all with
    // the same filter. Spans pair with files by index, and the list of spans may be the shorter
    // one.
    for (std::size_t i = 0; i < files.size(); ++i) {
      auto in = file_piece(item, i < spans.size() ? spans[i] : RecordedFileSpan{});
      if (!in) continue;
      in->path = files[i].string();
      in->filter = filter;
      out.push_back(std::move(*in));
    }
  }
}

void add_voice_overs(const ExportSession& session, const vl_project::Scene& scene, std::vector<AudioInput>& out) {
  const std::string& preset = session.project().config.audio.microphone_audio_preset;
  const fs::path folder = session.voiceovers_folder();
  for (const vl_engine::VoiceOverSpan& span : vl_engine::lanes::voice_over_spans(scene, session.segments())) {
    if (span.disabled || !(span.volume > 0)) continue;
    // The one rule for names from the project, as the editor plays them.
    const auto path = vl_project::file_in_folder(folder, span.file_name);
    if (!path) {
      vl::log::warn(kLog, "voice-over " + span.id + " left out: its file name names no file");
      continue;
    }
    if (!vl::is_file(*path)) continue;  // a missing take or a folder
    AudioInput in;
    in.start_ms = span.file_offset_ms;
    // At tempo 1 the source length equals the output length: a span at 2000..5000 with a file
    // offset of 500 reads 500..3500.
    in.end_ms = span.file_offset_ms + (span.output_end_ms - span.output_start_ms);
    in.path = path->string();
    in.filter = vl_media::audio::voice_cleanup_filter(preset, span.boost_db);
    in.volume = span.volume;
    in.delay_ms = span.output_start_ms;
    in.tempo = 1;  // the take plays at its own speed for the span's length
    out.push_back(std::move(in));
  }
}

// Durations of the music files met during one collection; a failed probe is remembered too.
class DurationCache {
 public:
  explicit DurationCache(MediaProbe& probe) : probe_(probe) {}
  std::optional<double> duration_ms(const fs::path& file) {
    const auto found = known_.find(file);  // paths compare component by component
    if (found != known_.end()) return found->second;
    // Stays empty when the probe fails or reports no positive length, so callers can divide by any
    // value they get. The empty answer is stored too, which keeps the warning to one per file.
    std::optional<double> ms;
    if (auto info = probe_.probe(file)) {
      if (const auto d = vl_media::duration_ms(*info); d && *d > 0) ms = d;
    } else {
      vl::log::warn(kLog, "music file " + file.string() + " plays from its start: " + info.error().text());
    }
    known_.emplace(file, ms);
    return ms;
  }

 private:
  MediaProbe& probe_;
  std::map<fs::path, std::optional<double>> known_;
};

// Cuts the looped file to the audible length, then adds the fades. For a 10000 ms part with a 2000
// ms fade-out the fade starts at 8 s; cut to 7000 ms, the part ends before it begins. A fade-out
// longer than the part starts at 0.
std::string music_filter(double length_ms, double duration_ms, double fade_in_ms, double fade_out_ms) {
  std::string filter = "atrim=duration=" + seconds_text(length_ms);
  if (fade_in_ms > 0) filter += ",afade=t=in:st=0:d=" + seconds_text(fade_in_ms);
  // Placed from the part's own length: a part cut short by the timeline's end loses it.
  if (fade_out_ms > 0)
    filter += ",afade=t=out:st=" + seconds_text(std::max(duration_ms - fade_out_ms, 0.0)) +
              ":d=" + seconds_text(fade_out_ms);
  return filter;
}

void add_music(const ExportSession& session, std::vector<AudioInput>& out, MediaProbe& probe) {
  const vl_project::AudioConfig& audio = session.project().config.audio;
  const auto parts = vl_engine::lanes::music_parts(session.project(), session.segments());
  const auto fades = vl_project::tracks::music_fades(parts);
  const double end_of_timeline = vl_engine::timeline::timeline_end(session.segments());
  DurationCache durations(probe);
  // The index matters: fades run parallel to parts, so a skipped part must still advance it.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const vl_project::MusicClip& part = parts[i];
    const auto& name = part.file_name ? part.file_name : audio.background_audio_file_name;
    if (!name) continue;
    const auto path = session.asset_path(*name);
    if (!path) continue;
    const double volume = audio.mute_background_audio || part.muted ? 0 : part.volume.value_or(audio.background_audio_volume);
    if (!(volume > 0)) continue;
    const double room = end_of_timeline - part.output_start_ms;
    // A part starting at or after the timeline's end gets no positive length here and is skipped
    // below.
    const double length = std::isnan(room) ? part.duration_ms : std::min(part.duration_ms, room);
    if (!(length > kShortestPieceMs)) continue;
    double offset = 0;
    if (const auto duration = durations.duration_ms(*path)) {
      // Wraps the offset into one pass of the file: with a 10000 ms file, 25000 becomes 5000, and
      // -3000 becomes 7000 after the correction.
      offset = std::fmod(part.file_offset_ms, *duration);
      if (offset < 0) offset += *duration;
    }
    AudioInput in;
    if (offset > 0) in.start_ms = offset;
    in.path = path->string();
    in.filter = music_filter(length, part.duration_ms, fades[i].first, fades[i].second);
    in.volume = volume;
    in.delay_ms = part.output_start_ms;
    in.tempo = 1;
    // No end is set, because the file repeats and the atrim in the filter ends it.
    in.looped = true;
    out.push_back(std::move(in));
  }
}

}  // namespace

std::vector<AudioInput> collect_audio_inputs(const ExportSession& session, MediaProbe& probe) {
  std::vector<AudioInput> out;
  // Needed before front(), which is undefined on an empty list.
  if (session.project().scenes.empty()) return out;
  const vl_project::Scene& scene = session.project().scenes.front();
  add_recording_audio(session, scene, out);
  add_voice_overs(session, scene, out);
  add_music(session, out, probe);
  return out;
}

std::vector<AudioInput> collect_audio_inputs(const ExportSession& session) {
  FfprobeMediaProbe probe;
  return collect_audio_inputs(session, probe);
}

}  // namespace vl_export
