// Voice-over takes: the user speaks over the timeline while it plays without sound; the take
// becomes a WAV file in the package and a voice-over of the first scene, one undo step.
#include "app/editor/editor.h"
#include "app/editor/failure_status.h"
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

#include "app/editor/panels/microphones.h"
#include "app/editor/panels/ending_take.h"
#include "app/editor/panels/takes.h"
#include "app/editor/panels/voice/new_voice_over.h"
#include "vl_capture/discover.h"
#include "vl_engine/timeline_segments.h"

#include <algorithm>
#include <type_traits>

namespace vorelle::screen {
namespace {

constexpr double kRewindWithinMs = 500;

void set_engine(editor::Editor& ed, auto&& change) {
  const auto shared = ed.playback.shared();
  std::lock_guard lock(shared->mutex);
  change(*shared);
}

// A finished take on its lane as one step, with the status of how it sounded.
void add_ended_take(editor::Editor& ed, panels::EndedTake ended) {
  if (!ended.outcome) {
    editor::set_failure_status(ed.view(), "Could not save the voice-over: " + ended.outcome.error());
    return;
  }
  const auto* take = std::get_if<panels::FinishedTake>(&*ended.outcome);
  if (!take) {
    ed.set_status("Voice-over too short: discarded");
    return;
  }
  vl_project::VoiceOver item = voice::new_voice_over(ended.start_source_ms, take->duration_ms, take->file_name);
  const std::string id = item.id;
  ed.snapshot_step();
  ed.project().scenes.front().voice_overs.push_back(std::move(item));
  ed.project_changed();
  ed.playback.decode_clips(ed.session);
  ed.select_voice_over(id);
  ed.set_status(panels::take_status(*take, ended.device_label));
}

}  // namespace

void start_voice_over_take(editor::Editor& ed, EditorPanels& panels) {
  if (panels.voice_over_take || panels.export_state.job_runs()) return;
  // A start at the very end would stop at once: it starts from the beginning instead.
  if (ed.playhead >= ed.timeline_end() - kRewindWithinMs) {
    ed.playhead = 0;
    set_engine(ed, [](editor::PlaybackShared& s) {
      s.position_ms = 0;
      s.clock_anchor.reset();
    });
  }
  const double start_source_ms = vl_engine::timeline::locate(ed.session.segments, ed.playhead).value_or(0);
  const std::string label = ed.voice_microphone_name();
  panels.voice_over_meter.reset();  // the device is opened once only
  auto capture = panels::start_capture(start_source_ms, ed.microphone, label, *ed.audio_host, ed.clock);
  if (!capture) {
    editor::set_failure_status(ed.view(), "Could not start the microphone: " + capture.error());
    return;
  }
  ed.voice_over_panel_open = true;
  ed.set_status("Recording voice-over from " + label);
  panels.voice_over_take.emplace(std::move(*capture));
  set_engine(ed, [](editor::PlaybackShared& s) { s.output_gain = 0; });
  ed.playing = false;
  set_engine(ed, [](editor::PlaybackShared& s) { s.playing = false; });
  ed.toggle_playback();
}

void stop_voice_over_take(editor::Editor& ed, EditorPanels& panels) {
  if (!panels.voice_over_take) return;
  // The take ends now, on the device layer's clock; its last samples, its file and its checks
  // follow off this thread.
  const panels::Instant stop = std::chrono::steady_clock::now();
  const double length_ms = panels::take_length_ms(*panels.voice_over_take, stop);
  const double start_source_ms = panels.voice_over_take->start_source_ms;
  if (length_ms < panels::kShortestTakeMs) {
    // Whatever samples are still to come, the take ends short of the shortest kept: said now,
    // not once the device has handed its last block over (seconds, for some), while the status
    // would go on saying it records. Letting go of the capture closes its stream aside.
    ed.set_status("Voice-over too short: discarded");
  } else {
    panels.ending_takes.push_back(
        panels::EndingTake::start(std::move(*panels.voice_over_take), ed.session.package.folder / "voiceovers", stop));
  }
  panels.voice_over_take.reset();
  ed.playing = false;
  // The playhead stops where the take ends as it is placed (the frame's clock read it a few ms
  // earlier), so that a take recorded next follows it on its lane instead of overlapping it.
  const auto start = vl_engine::timeline::output_time_of(ed.session.segments, start_source_ms);
  if (start && length_ms >= panels::kShortestTakeMs)
    ed.playhead = std::clamp(*start + length_ms, 0.0, std::max(ed.timeline_end(), 0.0));
  set_engine(ed, [&ed](editor::PlaybackShared& s) {
    s.playing = false;
    s.output_gain = 1;
    s.position_ms = ed.playhead;
    s.clock_anchor.reset();
  });
}

void ended_takes_step(editor::Editor& ed, EditorPanels& panels, bool wait) {
  panels::take_ended(panels.ending_takes, wait, [&ed](panels::EndedTake ended) { add_ended_take(ed, std::move(ended)); });
}

}  // namespace vorelle::screen

void vorelle::editor::Editor::read_microphones() { microphones = vl_capture::discover::list_microphones(*audio_host); }

std::string vorelle::editor::Editor::voice_microphone_name() {
  if (microphone) return microphone->name;
  if (!microphones) read_microphones();
  return panels::default_microphone_label(*microphones);
}
