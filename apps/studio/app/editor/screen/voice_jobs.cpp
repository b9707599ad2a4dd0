// The results of the voice panels' jobs, once per frame in this order: the transcription, the
// narration, the voice clean-up and the My voice panel's jobs. A result that changes the
// project is one undo step with its status text. A job whose channel closes without its
// outcome ends as stopped instead of running forever.
#include "app/editor/editor.h"
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

#include "app/editor/panels/voice/new_voice_over.h"
#include "app/jobs/job.h"
#include "app/jobs/start_job.h"
#include "ui/context.h"
#include "vl_core/log.h"
#include "vl_project/takes.h"
#include "vl_session/captions.h"
#include "vl_tts/voices.h"

#include <algorithm>
#include <filesystem>
#include <type_traits>

namespace vorelle::screen {
namespace {

using std::chrono::milliseconds;
// Messages are picked up when a frame polls for them, so each step asks for another frame while
// its job runs; without that an idle window could leave a finished job unread.
constexpr auto kJobRepaint = milliseconds(150);
constexpr auto kStreamRepaint = milliseconds(50);
// Must stay well above kStreamRepaint: an open meter asks for a frame every 50 ms, so a form still
// on screen is drawn about ten times within these 500 ms.
constexpr auto kMeterIdle = milliseconds(500);
constexpr std::string_view kVoiceJobStopped = "The job stopped unexpectedly.";


// Needs at least one scene, as front() on an empty list is undefined; callers check that first.
// The reference points into the live project, so don't hold it across a swap of the project.
std::vector<vl_project::VoiceOver>& first_voice_overs(editor::Editor& ed) { return ed.project().scenes.front().voice_overs; }

}  // namespace

void transcription_step(ui::Context& ctx, editor::Editor& ed, EditorPanels&) {
  jobs::TranscribeJob& job = ed.panel_memory.get<jobs::TranscribeJob>();
  // While the start still waits for the save there is nothing to poll, so the step leaves early
  // and comes back in a later frame.
  if (jobs::start_when_saved(job, ed.save_pending())) {
    // The frame that sees the save's end may come before the editor's own look at it.
    ctx.request_repaint_after(kJobRepaint);
    return;
  }
  if (!job.running()) return;
  // The callback returns true for the message that ends the job and false for progress, which
  // leaves the job running.
  const jobs::Polled polled = jobs::poll(job.receiver, [&](vl_transcribe::TranscribeMsg& m) {
    if (auto* f = std::get_if<vl_transcribe::Finished>(&m)) {
      job.result = f->outcome;
      return true;
    }
    // Finished was handled above, but std::visit has to compile for each alternative, so the
    // assignment to progress is compiled out for that type.
    std::visit([&](auto& p) {
      if constexpr (!std::is_same_v<std::decay_t<decltype(p)>, vl_transcribe::Finished>) job.progress = p;
    }, m);
    return false;
  });
  // An outcome that already arrived wins over the closed channel; the stopped text fills in when
  // there is none.
  if (!job.result && polled.closed) job.result = std::string(kVoiceJobStopped);
  if (polled.ended()) job.cancel.reset();
  if (polled.any) ed.refresh_captions();
  if (job.running()) ctx.request_repaint_after(kJobRepaint);
}

void narration_step(ui::Context& ctx, editor::Editor& ed, EditorPanels&) {
  jobs::narration::NarrationState& slot = ed.panel_memory.get<jobs::narration::NarrationState>();
  std::vector<jobs::narration::NarrationTake> takes = jobs::narration::poll(slot, ed.audio_host.get());
  if (!takes.empty() && !ed.project().scenes.empty()) {
    // A take counts as gone when it was to replace a voice-over whose id has left the first scene.
    // A take without a replaces id is new narration and is kept.
    const auto gone = [&](const jobs::narration::NarrationTake& t) {
      const auto& vos = first_voice_overs(ed);
      return t.replaces && std::none_of(vos.begin(), vos.end(), [&](const auto& v) { return v.id == *t.replaces; });
    };
    const std::size_t before = takes.size();
    std::erase_if(takes, gone);
    const bool dropped = takes.size() != before;
    if (takes.empty()) {
      if (dropped) ed.set_status("The take was deleted while it was being read");
    } else {
      // The takes go into a clone that is swapped in whole further down, so the history receives
      // the project as it was before the first of them, and a batch of three is undone at once.
      vl_project::Project copy = ed.project().clone();
      auto& vos = copy.scenes.front().voice_overs;
      std::vector<std::string> noted;
      bool replaced_one = false;
      for (auto& t : takes) {
        vl_project::VoiceOver made = voice::new_voice_over(t.at, t.duration_ms, t.file);
        vl_json::Object source;
        source.insert("type", vl_json::Value("kokoro"));
        source.insert("text", vl_json::Value(std::move(t.text)));
        source.insert("voiceId", vl_json::Value(std::move(t.voice)));
        made.source = vl_json::Value(std::move(source));
        // Looked up afresh for each take, because the push_back below can move the list's storage
        // and invalidate earlier iterators.
        const auto it = t.replaces ? std::find_if(vos.begin(), vos.end(), [&](const auto& v) { return v.id == *t.replaces; })
                                   : vos.end();
        if (it != vos.end()) {
          // A replaced voice-over keeps its own id and its place on the lane; just the sound and
          // its source are taken from the new one.
          it->file_name = std::move(made.file_name);
          it->voiceover_duration_ms = made.voiceover_duration_ms;
          it->source = std::move(made.source);
          // The old offset counted into the old file; kept, it would skip the start of the new
          // reading.
          it->file_offset_ms = 0;
          noted.push_back(it->id);
          replaced_one = true;
        } else {
          // The id is copied before the move on the next line empties the item.
          noted.push_back(made.id);
          vos.push_back(std::move(made));
        }
      }
      // std::exchange puts the clone in place and hands the old project to the history in one go.
      // project_changed comes after, so it sees the new state.
      ed.document.history.commit(std::exchange(ed.project(), std::move(copy)));
      ed.project_changed();
      if (noted.size() == 1) ed.select_voice_over(noted.front());
      if (noted.size() > 1) ed.set_status("Read " + std::to_string(noted.size()) + " narration takes again");
      else ed.set_status(replaced_one ? "Read the take again" : "Added the narration");
    }
  }
  if (slot.running() || slot.preview_stream) ctx.request_repaint_after(kJobRepaint);
}

void enhance_step(ui::Context& ctx, editor::Editor& ed, EditorPanels&) {
  jobs::EnhanceJob& job = ed.panel_memory.get<jobs::EnhanceJob>();
  if (!job.running()) return;
  std::optional<jobs::msg::Done> done;
  const jobs::Polled polled = jobs::poll(job.receiver, [&](jobs::EnhanceMsg& m) {
    if (auto* p = std::get_if<jobs::msg::Progress>(&m)) {
      job.progress = std::pair{p->done, p->total};
      return false;
    }
    if (auto* e = std::get_if<jobs::msg::Error>(&m)) {
      // A cancelled job ends like any other, but leaves neither an error to show nor a warning in
      // the log.
      if (e->text != jobs::kCancelled) {
        vl::log::warn("vorelle::editor", "Voice-over clean-up failed: " + e->text);
        job.error = std::pair{job.take_id.value_or(""), std::move(e->text)};
      }
    } else {
      done = std::move(std::get<jobs::msg::Done>(m));
    }
    return true;
  });
  // Has to run before the clearing below, since the error is paired with the take_id that is reset
  // there.
  if (polled.closed) {
    vl::log::warn("vorelle::editor", "Voice-over clean-up failed: " + std::string(kVoiceJobStopped));
    job.error = std::pair{job.take_id.value_or(""), std::string(kVoiceJobStopped)};
  }
  if (polled.ended()) {
    job.cancel.reset();
    job.take_id.reset();
    job.voice.reset();
    job.progress.reset();
  }
  // The result is applied after the job's fields are cleared, and from a local, so the job already
  // counts as ended here.
  if (done && !ed.project().scenes.empty()) {
    auto& vos = first_voice_overs(ed);
    // Matched by file, not by id: if two voice-overs both play a.wav, both get the new file. If
    // none does any more, no undo step is made.
    if (std::none_of(vos.begin(), vos.end(), [&](const auto& v) { return v.file_name == done->old_file; })) {
      ed.set_status("The voice-over was deleted while ElevenLabs was working on it");
    } else {
      // Taken before the loop changes anything, so that undo brings the old files back.
      ed.snapshot_step();
      for (auto& v : first_voice_overs(ed))
        if (v.file_name == done->old_file) vl_project::set_enhanced_take(v, done->new_file, done->mode);
      ed.project_changed();
      ed.refresh_captions();
      // The mode decides the wording: one that names a known voice was a re-voicing, any other a
      // clean-up.
      const vl_tts::Voice* voice = vl_tts::voices::find(done->mode);
      ed.set_status(voice ? "Re-voiced the voice-over as " + voice->name : "Cleaned up the voice-over");
    }
  }
  if (job.running()) ctx.request_repaint_after(kJobRepaint);
}

void my_voice_steps(ui::Context& ctx, editor::Editor& ed, EditorPanels&) {
  panels::SampleRecorder& form = ed.panel_memory.get<panels::SampleRecorder>();
  form.take_saved();
  // The studio-voice job: its one message ends it, and an error stays to be shown.
  const jobs::Polled studio = jobs::poll(form.studio_job, [&](jobs::StudioOutcome& outcome) {
    form.studio_message = std::move(outcome);
    return true;
  });
  if (studio.closed) form.studio_message = std::string(kVoiceJobStopped);
  // The level meter closes once the form stopped being drawn.
  if (form.meter && (!form.last_drawn_at || ed.clock() - *form.last_drawn_at > kMeterIdle)) {
    form.meter.reset();
    form.level_history.clear();
  }
  // The job that makes the voice.
  if (form.job) {
    std::optional<jobs::msg::Outcome> outcome;
    const jobs::Polled polled = jobs::poll(form.job, [&](jobs::MyVoiceMsg& m) {
      return std::visit(
          [&](auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, jobs::msg::Stage>) form.job_stage = x.stage;
            else if constexpr (std::is_same_v<T, jobs::msg::Download>) {
              if (x.counting && !x.done) form.job_download = std::pair{x.received, x.total};
            } else if constexpr (std::is_same_v<T, jobs::msg::Fraction>) form.job_progress = x.value;
            else {
              outcome = std::move(x);
              return true;
            }
            return false;
          },
          m);
    });
    // The first field marks the outcome as failed, so a closed channel takes the same path below
    // as a reported failure.
    if (polled.closed) outcome = jobs::msg::Outcome{true, std::string(kVoiceJobStopped)};
    if (outcome) {
      form.job_download.reset();
      form.job_progress.reset();
      if (outcome->failed) {
        form.step3_message = std::move(outcome->text);
        vl::log::warn("vorelle::editor", "My voice failed: " + *form.step3_message);
      } else {
        // The outcome's text has two uses: the message on failure, the pending voice on success.
        form.pending_voice = std::move(outcome->text);
        form.cancel();
        form.consent = false;
        form.chosen.clear();
        std::error_code ec;
        // The error_code overload keeps a locked or missing file from throwing out of the frame.
        // The paths live in the list, so the files go before it is cleared.
        for (const auto& r : form.recordings) std::filesystem::remove(r.path, ec);  // a failed deletion is ignored
        form.recordings.clear();
      }
    }
  }
  // A recording or an open meter needs the faster rate, so it is tested before the plain busy
  // state.
  if (form.take || form.meter) ctx.request_repaint_after(kStreamRepaint);
  else if (form.busy()) ctx.request_repaint_after(kJobRepaint);
}

}  // namespace vorelle::screen

void vorelle::editor::Editor::refresh_captions() {
  session.captions = vl_session::captions::transcript_for_microphone(session.package, session.media.start_ms,
                                                                     session.segments);
  // The last render used the old captions, so its time is forgotten together with them.
  preview_rendered_at.reset();
}
