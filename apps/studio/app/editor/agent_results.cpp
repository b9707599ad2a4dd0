// The editor's side of an agent turn, once per frame: the next queued request starts when no
// turn runs; each project the agent produces lands in the editor at once, so the timeline shows
// it; a hand edit meanwhile stops the agent; the end of the turn makes all of its changes one
// undo step.
#include "app/editor/editor.h"
#include "app/editor/panels/editor_panels.h"
#include "app/editor/screen.h"
#include "app/jobs/job.h"
#include "app/shell/shortcut_text.h"

#include "ui/context.h"
#include "vl_core/unicode.h"

#include <algorithm>
#include <filesystem>
#include <type_traits>

namespace vorelle::editor {
namespace {

namespace ap = agent;
namespace msg = agent::msg;

constexpr std::string_view kStoppedByHand = "Stopped: the project was edited by hand. Your edit is kept.";
constexpr std::string_view kStoppedUnexpectedly = "The agent stopped unexpectedly.";
constexpr std::string_view kQueueBack = "The queued messages were not sent: they are back in the message field.";
constexpr std::string_view kNoScenes = "project has no scenes";

// The name, the configuration or the scenes (with their kept keys, where the extension lists
// live) differ.
bool hand_edited(const vl_project::Project& now, const vl_project::Project& reference) {
  return now.name != reference.name || !(now.config == reference.config) || now.scenes != reference.scenes;
}

// The audio sources need loading again unless the audio group, the first scene's voice-overs
// and its kept keys are all as they were.
bool audio_changed(const vl_project::Project& a, const vl_project::Project& b) {
  // Guards the front() calls below. Two projects without scenes count as equal here; one with and
  // one without count as changed.
  if (a.scenes.empty() || b.scenes.empty()) return a.scenes.size() != b.scenes.size();
  const auto &sa = a.scenes.front(), &sb = b.scenes.front();
  return !(a.config.audio == b.config.audio) || sa.voice_overs != sb.voice_overs || !(sa.extra == sb.extra);
}

void add_entry(ap::AgentPanel& panel, ap::EntryKind kind, std::string text, bool failed = false) {
  panel.entries.push_back({kind, std::move(text), failed});
}

// Starts at most one request per call. hold_queue, which end_turn sets when it returns queued
// messages to the field, keeps new ones waiting as well.
void start_queued(ap::AgentPanel& panel, Editor& ed, ui::Context& ctx) {
  if (panel.running() || panel.hold_queue || panel.queue.empty()) return;
  std::string request = std::move(panel.queue.front());
  panel.queue.pop_front();
  // The draft in the message field is set aside so that the turn starts with the field empty. It
  // comes back only if the start left the field empty, so text put there by the start is not
  // overwritten.
  std::string aside = std::exchange(panel.message, {});
  ap::start_agent_turn(panel, ed.view(), ctx, std::move(request));
  if (panel.message.empty()) panel.message = std::move(aside);
}

// One message of the running turn; true for Done.
bool take_message(ap::AgentPanel& panel, Editor& ed, EditorPanels& panels, ap::AgentMsg& m) {
  // Needs a running turn; agent_step checks that before it polls.
  ap::AgentTurn& turn = *panel.turn;
  return std::visit(
      [&](auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, msg::Text>) {
          add_entry(panel, ap::EntryKind::Assistant, std::move(x.text));
        } else if constexpr (std::is_same_v<T, msg::ToolStep>) {
          add_entry(panel, ap::EntryKind::ToolStep, std::move(x.summary), x.failed);
        } else if constexpr (std::is_same_v<T, msg::ProjectUpdate>) {
          // After a hand edit later project updates are dropped, while the turn's other messages
          // are still taken until it ends.
          if (turn.stopped_by_hand_edit) return false;
          // The editor's every step reads the first scene: a project without one never lands.
          if (x.project.scenes.empty()) {
            add_entry(panel, ap::EntryKind::Error, std::string(kNoScenes));
            return false;
          }
          // last_applied is the project as the agent's last update left it, so a difference means
          // somebody else changed it. The check must come before the assignment below, which would
          // overwrite that edit.
          if (hand_edited(ed.project(), turn.last_applied)) {
            turn.stopped_by_hand_edit = true;
            turn.cancel.request_stop();
            add_entry(panel, ap::EntryKind::Notice, std::string(kStoppedByHand));
            return false;
          }
          ed.project() = std::move(x.project);
          ed.project_changed();
          // Cloned after project_changed, so that anything it adjusts in the project isn't taken
          // for a hand edit at the next update.
          turn.last_applied = ed.project().clone();
        } else if constexpr (std::is_same_v<T, msg::Seek>) {
          // The inner max keeps the upper bound from falling below 0, which std::clamp does not
          // allow. With an end of 8000 a seek to 9500 lands on 8000.
          ed.playhead = std::clamp(x.ms, 0.0, std::max(ed.timeline_end(), 0.0));
          const auto shared = ed.playback.shared();
          // Position and anchor change under one lock, so a reader holding the mutex never sees
          // the new position with the old anchor.
          std::lock_guard lock(shared->mutex);
          shared->position_ms = ed.playhead;
          shared->clock_anchor.reset();
        } else if constexpr (std::is_same_v<T, msg::OpenExport>) {
          panels.export_state.open = true;
        } else if constexpr (std::is_same_v<T, msg::Transcribe>) {
          if (panels.transcription_job.running()) return false;
          if (x.language) panels.transcription_job.language = *x.language;
          std::error_code ec;
          // The job is given the folder, not the project in memory, so pending changes are saved
          // first, provided the folder exists.
          if ((ed.dirty || ed.preview_picture_pending) && std::filesystem::exists(ed.project_dir, ec)) ed.save(true);
          jobs::start_job(panels.transcription_job, ed.project_dir);
        } else if constexpr (std::is_same_v<T, msg::Usage>) {
          panel.usage.input += x.input;
          panel.usage.output += x.output;
          panel.usage.cache_read += x.cache_read;
          panel.usage.cache_creation += x.cache_creation;
        } else if constexpr (std::is_same_v<T, msg::Error>) {
          add_entry(panel, ap::EntryKind::Error, std::move(x.text));
        } else if constexpr (std::is_same_v<T, msg::Done>) {
          panel.conversation = std::move(x.conversation);
          return true;
        }
        return false;
      },
      m);
}

// Closes the turn, whether it sent Done or its channel closed without it. The turn is moved out of
// the panel first, so the panel no longer holds one while the rest runs.
void end_turn(ap::AgentPanel& panel, Editor& ed, ui::Context& ctx, bool done) {
  ap::AgentTurn turn = std::move(*panel.turn);
  panel.turn.reset();
  bool succeeded = false;
  if (!done) {
    add_entry(panel, ap::EntryKind::Error, std::string(kStoppedUnexpectedly));
  } else {
    // Only the last entry counts: an error followed by further text from the agent still passes as
    // success.
    succeeded = !turn.stopped_by_hand_edit && !turn.cancel.stop_requested() &&
                (panel.entries.empty() || panel.entries.back().kind != ap::EntryKind::Error);
  }
  // After a failure the queue goes back into the field behind the trimmed draft, with blank lines
  // between: draft "c" and queue "a", "b" give c, a, b. The texts are copied before the message
  // they view is replaced.
  if (!panel.queue.empty() && !succeeded) {
    std::vector<std::string> texts;
    const std::string_view field = vl::unicode::trim(panel.message);
    if (!field.empty()) texts.emplace_back(field);
    for (auto& q : panel.queue) texts.push_back(std::move(q));
    panel.queue.clear();
    std::string joined;
    for (const auto& t : texts) joined += (joined.empty() ? "" : "\n\n") + t;
    panel.message = std::move(joined);
    panel.hold_queue = true;
    add_entry(panel, ap::EntryKind::Notice, std::string(kQueueBack));
  } else if (!panel.queue.empty()) {
    // This frame's start_queued has already run, so another frame is needed to start the next
    // request.
    ctx.request_repaint();
  }
  if (!turn.stopped_by_hand_edit && hand_edited(ed.project(), turn.at_start)) {
    // Compared before the commit, which moves at_start away; the history entry below needs its
    // clone for the same reason. Committing the project from before the turn makes all its updates
    // one undo step.
    const bool reload = audio_changed(turn.at_start, ed.project());
    panel.answer_history.push_back(turn.at_start.clone());
    ed.commit(std::move(turn.at_start));
    if (reload) ed.playback.load_project(ed.project(), ed.project_dir);
    ed.set_status("Agent edits applied \u00B7 " + shell::shortcut_text(shell::modifier::Ctrl, "Z") + " undoes them");
  }
}

}  // namespace

void agent_step(ui::Context& ctx, Editor& ed, EditorPanels& panels) {
  // The panel is moved out because the message handler changes panels too. Until it is moved back
  // at the end, panels.agent is empty, so an early return in between would lose the conversation.
  ap::AgentPanel panel = std::move(panels.agent);
  // Comes before the poll, so a turn started in this frame is polled at once.
  start_queued(panel, ed, ctx);
  if (panel.running()) {
    const jobs::Polled polled =
        jobs::poll(panel.turn->receiver, [&](ap::AgentMsg& m) { return take_message(panel, ed, panels, m); });
    if (polled.ended()) end_turn(panel, ed, ctx, polled.last);
  }
  panels.agent = std::move(panel);
}

}  // namespace vorelle::editor
