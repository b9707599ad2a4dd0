/*
 * Builds the caption state of a recording: words from the microphone and voice-over transcripts go
 * into one list in recording time, which is sorted by start and cut into pages. Microphone words
 * are added first, and the stable sort relies on that for equal starts. Paging is separate, so a
 * change of the highlight choice rebuilds the pages without reading the transcripts again.
 */
#include "vl_session/captions.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "vl_core/log.h"
#include "vl_core/total_order.h"
#include "vl_engine/audio_lanes.h"
#include "vl_project/transcript_files.h"

namespace vl_session::captions {
namespace {

using vl_engine::captions::CaptionWord;
using Words = std::vector<CaptionWord>;

constexpr std::string_view kLog = "vl_session::captions";

// Only the first recorder of type "microphone" is used. With screen_start_ms at 5000, a session
// whose process time starts at 5200 passes an offset of 200 for its words.
void add_microphone_words(const SessionPackage& package, double screen_start_ms, bool sound_labels, Words& out) {
  if (!package.recording) return;
  const auto& recorders = package.recording->recorders;
  const auto mic = std::ranges::find(recorders, std::string_view("microphone"),
                                     &vl_recording::RecorderEntry::type);
  if (mic == recorders.end()) return;
  for (std::uint32_t j = 0; j < mic->sessions.size(); ++j) {
    auto file = vl_project::read_transcript_file(vl_project::microphone_transcript_path(package.folder, j));
    if (!file) {
      vl::log::warn(kLog, "transcript for microphone session " + std::to_string(j) + ": " + file.error().fmt());
      continue;
    }
    // A read can succeed and still hold no transcript; that session is passed over without a
    // warning.
    if (!*file) continue;
    double offset = mic->sessions[j].process_time_start_ms - screen_start_ms;
    // A start time that is not finite would otherwise reach the word times.
    if (!std::isfinite(offset)) offset = 0;
    for (auto& w : vl_engine::captions::transcript_words((*file)->transcript, offset, sound_labels)) {
      out.push_back(std::move(w));
    }
  }
}

// Voice-over words are timed in their file; a word counts when it falls in the part of the file
// the voice-over plays, and lands on the recording's clock through the timeline.
void add_voice_over_words(const SessionPackage& package, std::span<const vl_engine::TimelineSegment> segments,
                          bool sound_labels, Words& out) {
  if (package.project.scenes.empty()) return;
  // Each file is read once however many spans play it, and a failure is remembered too, so it is
  // logged once.
  std::map<std::string, std::optional<Words>> by_file;  // none: missing or unreadable
  for (const auto& span : vl_engine::lanes::voice_over_spans(package.project.scenes.front(), segments)) {
    // Written as a negation so that a volume that is not a number is skipped as well.
    if (span.disabled || !(span.volume > 0)) continue;
    auto [it, fresh] = by_file.try_emplace(span.file_name);
    if (fresh) {
      auto file = vl_project::read_voice_over_transcript(package.folder, span.file_name);
      if (!file) {
        vl::log::warn(kLog, "transcript for voice-over " + span.file_name + ": " + file.error().fmt());
      } else if (*file) {
        it->second = vl_engine::captions::transcript_words((*file)->transcript, 0, sound_labels);
      }
    }
    if (!it->second) continue;
    const double u = span.output_start_ms, v = span.output_end_ms, s = span.file_offset_ms;
    for (const CaptionWord& w : *it->second) {
      // A span at 1000 to 3000 with file offset 500 plays file times 500 up to, not including,
      // 2500. A word at 2400 to 2700 counts: it starts at 2900, and its end of 3200 is cut to
      // 3000.
      if (!(s <= w.start_ms && w.start_ms < s + (v - u))) continue;
      const auto start = vl_engine::timeline::locate(segments, std::min(w.start_ms - s + u, v));
      const auto end = vl_engine::timeline::locate(segments, std::min(w.end_ms - s + u, v));
      if (start && end) out.push_back(CaptionWord{w.text, *start, *end});
    }
  }
}

}  // namespace

CaptionsState transcript_for_microphone(const SessionPackage& package, double screen_start_ms,
                                        std::span<const vl_engine::TimelineSegment> segments) {
  const auto& config = package.project.config.captions;
  CaptionsState state;
  add_microphone_words(package, screen_start_ms, config.show_sound_labels, state.words);
  add_voice_over_words(package, segments, config.show_sound_labels, state.words);
  // Equal starts keep microphone words before voice-over words.
  vl::stable_sort_by_total_order(state.words, &CaptionWord::start_ms);
  // Forced, because a new state's flag may already equal the wanted one while its pages are still
  // unbuilt.
  regroup(state, config.vl_style == "highlight", true);
  return state;
}

// Returns the requested flag, not whether the pages were rebuilt. The early exit compares only
// that flag, so a caller that changed the words has to pass force.
bool regroup(CaptionsState& state, bool highlight, bool force) {
  if (!force && state.highlight == highlight) return highlight;
  state.pages = highlight ? vl_engine::captions::paginate(state.words, 24, 4)
                          : vl_engine::captions::paginate(state.words, 42, vl_engine::captions::kNoLimit);
  state.highlight = highlight;
  return highlight;
}

}  // namespace vl_session::captions
