// Voice-over takes: the user speaks over the timeline while it plays without sound; the take
// becomes a WAV file in the package and a voice-over of the first scene, one undo step.
#include "app/editor/editor.h"
#include "app/editor/failure_status.h"

#include "app/voice_over/microphones.h"
#include "app/voice_over/new_voice_over.h"
#include "app/voice_over/takes.h"
#include "vl_capture/discover.h"

#include <type_traits>

namespace vorelle::editor {
namespace {

// With a 10,000 ms timeline, a take asked for at 9,500 ms or later starts from 0, one at 9,499 ms
// stays there.
constexpr double kRewindWithinMs = 500;

// Runs the change with the playback state's mutex held, so keep it short and never call set_engine
// from inside it.
void set_engine(Editor& ed, auto&& change) {
  const auto shared = ed.playback.shared();
  std::lock_guard lock(shared->mutex);
  change(*shared);
}

}  // namespace

void Editor::read_microphones() { microphones = vl_capture::discover::list_microphones(*audio_host); }

void Editor::start_voice_over_take() {
  if (voice_over_take || export_state.job_runs()) return;
  // A start at the very end would stop at once: it starts from the beginning instead.
  if (playhead >= timeline_end() - kRewindWithinMs) {
    playhead = 0;
    // The engine keeps its own position, so it is rewound together with the playhead.
    set_engine(*this, [](audio::PlaybackShared& s) {
      s.position_ms = 0;
      s.clock_anchor.reset();
    });
  }
  // The take is anchored in source time, not timeline time; a playhead that falls in no segment
  // counts as 0.
  const double start_source_ms = vl_engine::timeline::locate(session.segments, playhead).value_or(0);
  std::string label;
  if (microphone) {
    label = microphone->name;
  } else {
    if (!microphones) read_microphones();
    label = voice_over::default_microphone_label(*microphones);
  }
  voice_over_meter.reset();  // the device is opened once only
  auto capture = voice_over::start_capture(start_source_ms, microphone, label, *audio_host, clock);
  if (!capture) {
    set_failure_status(*this, "Could not start the microphone: " + capture.error());
    return;
  }
  voice_over_panel_open = true;
  set_status("Recording voice-over from " + label);
  voice_over_take.emplace(std::move(*capture));
  // Muted before playback starts, and only after the capture succeeded, so a failed start leaves
  // the sound on.
  set_engine(*this, [](audio::PlaybackShared& s) { s.output_gain = 0; });
  // Playback may already be running; with both flags cleared, the toggle below starts it instead
  // of stopping it.
  playing = false;
  set_engine(*this, [](audio::PlaybackShared& s) { s.playing = false; });
  toggle_playback();
}

void Editor::stop_voice_over_take() {
  if (!voice_over_take) return;
  // Taken out and cleared first, so that a new take can start whichever way this one ends.
  voice_over::MicCapture capture = std::move(*voice_over_take);
  voice_over_take.reset();
  playing = false;
  set_engine(*this, [](audio::PlaybackShared& s) { s.playing = false; });
  // The sound comes back before the early returns below, so a failed or discarded take does not
  // leave playback muted.
  set_engine(*this, [](audio::PlaybackShared& s) { s.output_gain = 1; });
  // Read now, because finish_take is given the capture by move.
  const std::string label = capture.device_label;
  const double start_source_ms = capture.start_source_ms;
  auto outcome = voice_over::finish_take(std::move(capture), session.package.folder / "voiceovers");
  if (!outcome) {
    set_failure_status(*this, "Could not save the voice-over: " + outcome.error());
    return;
  }
  const auto* take = std::get_if<voice_over::FinishedTake>(&*outcome);
  if (!take) {
    set_status("Voice-over too short: discarded");
    return;
  }
  vl_project::VoiceOver item = voice_over::new_voice_over(start_source_ms, take->duration_ms, take->file_name);
  // Copied before the item is moved into the project.
  const std::string id = item.id;
  // Taken only once a usable take exists, so a failed or too short one adds no undo step.
  snapshot_step();
  project().scenes.front().voice_overs.push_back(std::move(item));
  project_changed();
  playback.decode_clips(session);
  select_voice_over(id);
  set_status(voice_over::take_status(*take, label));
}

}  // namespace vorelle::editor
