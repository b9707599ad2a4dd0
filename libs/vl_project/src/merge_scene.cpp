/*
 * Adds the content of one scene after that of another, in memory only. Two offsets do the work:
 * `u`, the destination's output length, moves what is placed on the output timeline, and `d`,
 * taken from join.first_ms, moves times within the recording. `u` has to be measured, and missing
 * audio clips derived, before the destination receives the new slices. Copied items get new ids so
 * that none clash, except media items, which clips refer to by id.
 */
#include "vl_project/merge.h"

#include "vl_core/total_order.h"
#include "vl_project/audio_edits.h"
#include "vl_project/ids.h"
#include "vl_project/media.h"
#include "vl_project/new_items.h"
#include "vl_project/track_edits.h"

#include <algorithm>
#include <cmath>

namespace vl_project::merge {
namespace {

double finite_or_zero(double d) { return std::isfinite(d) ? d : 0; }

// The output length of a scene's slices: a title card lasts its card, a recorded slice its
// source length times its time scale (1 when that is not above 0).
double output_length(const std::vector<Slice>& slices) {
  // A 3000 ms card and a 4000 ms slice at time scale 0.5 give 3000 + 2000 = 5000. Negative or
  // non-finite lengths count as 0.
  double total = 0;
  for (const Slice& s : slices) {
    if (s.card) {
      total += std::max(finite_or_zero(s.card->duration_ms), 0.0);
    } else {
      const double length = std::max(finite_or_zero(s.source_end_ms - s.source_start_ms), 0.0);
      total += length * (s.time_scale > 0 ? s.time_scale : 1);
    }
  }
  return total;
}

// `from` must not be the vector behind `into`, since growing that one can move the elements being
// read.
template <class T>
void append_shifted(std::vector<T>& into, const std::vector<T>& from, double d) {
  for (const T& item : from) {
    T& copy = into.emplace_back(item);
    copy.id = new_id();
    copy.source_start_ms += d;
    copy.source_end_ms += d;
  }
}

void rename_through(std::string& name, const Renames& renames) {
  if (auto it = renames.find(name); it != renames.end()) name = it->second;
}

// The stretches of (a, b) longer than 1 ms that no layout covers.
std::vector<std::pair<double, double>> camera_gaps(const std::vector<Layout>& layouts, double a, double b) {
  std::vector<std::pair<double, double>> inside;
  for (const Layout& l : layouts)
    if (l.source_end_ms > a && l.source_start_ms < b) inside.emplace_back(l.source_start_ms, l.source_end_ms);
  vl::stable_sort_by_total_order(inside.begin(), inside.end(), [](const auto& r) { return r.first; });
  std::vector<std::pair<double, double>> gaps;
  // The cursor marks how far (a, b) is covered. For 0 to 10000 with layouts 2000 to 5000 and 4000
  // to 9999.5 the only gap is 0 to 2000; the last half millisecond is too short to count.
  double cursor = a;
  for (const auto& [start, end] : inside) {
    if (cursor + 1 < start) gaps.emplace_back(cursor, start);
    // The maximum matters when a long layout encloses a later, shorter one: the cursor must not
    // step back.
    if (!std::isnan(end)) cursor = std::max(cursor, end);
  }
  if (cursor + 1 < b) gaps.emplace_back(cursor, b);
  return gaps;
}

}  // namespace

void append_scene(Scene& destination, const Scene& appended, const JoinOutcome& join, const Renames& renames) {
  const double u = output_length(destination.slices);
  const double d = join.first_ms;

  std::vector<Slice> slices = appended.slices;
  // No slices stands for the whole recording. It is spelled out as one slice, as otherwise nothing
  // of the second recording would be added to the destination's list.
  if (slices.empty()) {
    Slice whole;
    whole.id = new_id();
    whole.source_start_ms = 0;
    whole.source_end_ms = join.second_ms;
    slices.push_back(std::move(whole));
  }

  auto own_clips = tracks::read_audio_clips(destination);
  auto appended_clips = tracks::read_audio_clips(appended);
  // If either scene has its own clip list, the other's is derived from the joined tracks, so the
  // written list covers both halves. If neither has one, none is created.
  if (own_clips || appended_clips) {
    std::vector<AudioClipTrack> sources;
    if (join.joined_microphone) sources.push_back(AudioClipTrack::Microphone);
    if (join.joined_system_audio) sources.push_back(AudioClipTrack::SystemAudio);
    std::vector<AudioClip> list = own_clips ? std::move(*own_clips) : tracks::detach_audio(destination, sources);
    if (!appended_clips) {
      // `appended` is const and may have no slices, so the clips are derived from a clone that
      // carries the filled-in ones.
      Scene shown = appended.clone();
      shown.slices = slices;
      appended_clips = tracks::detach_audio(shown, sources);
    }
    for (AudioClip& clip : *appended_clips) {
      clip.id = new_id();
      // With u = 5000 and d = 8000, a clip at output 1000 playing source 2000 to 3000 moves to
      // output 6000 and source 10000 to 11000.
      clip.output_start_ms += u;
      clip.source_start_ms += d;
      clip.source_end_ms += d;
      list.push_back(std::move(clip));
    }
    tracks::write_audio_clips(destination, list);
  }

  append_shifted(destination.slices, slices, d);
  append_shifted(destination.zooms, appended.zooms, d);
  append_shifted(destination.layouts, appended.layouts, d);
  append_shifted(destination.masks, appended.masks, d);
  for (const VoiceOver& take : appended.voice_overs) {
    VoiceOver& copy = destination.voice_overs.emplace_back(take.clone());
    copy.id = new_id();
    copy.source_start_ms += d;
    rename_through(copy.file_name, renames);
    if (copy.source.is_object())
      if (vl_json::Value* original = copy.source.as_object().get("vlOriginal"); original && original->is_string()) {
        std::string name(original->as_string());
        rename_through(name, renames);
        *original = vl_json::Value(std::move(name));
      }
  }

  // Runs after the layouts of both scenes are in the list, so a gap is a stretch that neither
  // covers. The fills go to the end of the list, hence the sort that follows.
  for (const auto& [a, b] : join.camera_fill)
    for (const auto& [start, end] : camera_gaps(destination.layouts, a, b))
      destination.layouts.push_back(new_camera_layout("screen-only", start, end));
  if (destination.layouts.size() > 1)
    vl::stable_sort_by_total_order(destination.layouts.begin(), destination.layouts.end(),
                                   [](const Layout& l) { return l.source_start_ms; });

  std::vector<Track> list = tracks::read_tracks(destination);
  for (Track track : tracks::read_tracks(appended)) {
    for (Clip& clip : track.clips) {
      clip.id = new_id();
      clip.output_start_ms += u;
      if (clip.link) clip.link->source_ms += d;
    }
    // Clips of a layer track are placed one by one among the destination's tracks; any other track
    // is added whole under a new id.
    if (tracks::is_layer_track(track)) {
      for (Clip& clip : track.clips) tracks::add_overlay_clip(list, std::move(clip));
    } else {
      track.id = new_id();
      list.push_back(std::move(track));
    }
  }
  tracks::write_tracks(destination, std::move(list));

  std::vector<MediaItem> media = tracks::read_media(destination);
  // An item whose id is already listed is taken as the same media and not added twice.
  for (const MediaItem& item : tracks::read_media(appended))
    if (std::none_of(media.begin(), media.end(), [&](const MediaItem& m) { return m.id == item.id; }))
      media.push_back(item);
  tracks::write_media(destination, std::move(media));
}

}  // namespace vl_project::merge
