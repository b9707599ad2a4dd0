// The editor's side of an agent turn, once per frame: the next queued request starts when no
// turn runs; each project the agent produces lands in the editor at once, so the timeline shows
// it; a hand edit meanwhile stops the agent; the end of the turn makes all of its changes one
// undo step.
#include "app/base/shortcut_text.h"
#include "app/editor/editor.h"
#include "app/editor/panels/agent/composer.h"
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"
#include "app/jobs/job.h"

#include "ui/context.h"
#include "vl_core/unicode.h"

#include <algorithm>
#include <filesystem>
#include <type_traits>

namespace vorelle::screen {
namespace {

namespace ap = agent;
using Event = vl_agent::AgentEvent;
using Kind = ap::ChatItem::Kind;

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
  // With an empty scene list on either side there is no first scene to compare, so only the counts
  // decide: none against none is unchanged, none against two is changed.
  if (a.scenes.empty() || b.scenes.empty()) return a.scenes.size() != b.scenes.size();
  const auto &sa = a.scenes.front(), &sb = b.scenes.front();
  // Only the front scenes are compared here, so a difference confined to a later scene does not
  // ask for a reload.
  return !(a.config.audio == b.config.audio) || sa.voice_overs != sb.voice_overs || !(sa.extra == sb.extra);
}

void add_item(ap::AgentPanel& panel, Kind kind, std::string text) {
  panel.items.push_back({kind, std::move(text)});
}

// Starts at most one request per call. The hold that end_turn sets after a failed turn blocks it,
// as does a turn that still runs.
void start_queued(ap::AgentPanel& panel, editor::Editor& ed, ui::Context& ctx) {
  if (panel.running() || panel.hold_queue || panel.queue.empty()) return;
  std::string request = std::move(panel.queue.front());
  panel.queue.pop_front();
  // The draft in the message field is set aside and put back after the start, so whatever
  // start_agent_turn does to panel.message, the text the user is typing survives.
  std::string aside = std::exchange(panel.message, {});
  ap::start_agent_turn(panel, ed.view(), ctx, std::move(request));
  panel.message = std::move(aside);
}

// Detects a hand edit by comparing the editor's project with last_applied, the copy kept from the
// previous landing. If the agent delivered A, the user then renamed the project and the agent
// delivers B, the name no longer matches A: B is dropped, the rename stays, and the flag makes
// later deliveries of this turn return at once.
void apply_project(ap::AgentPanel& panel, editor::Editor& ed, vl_project::Project project) {
  ap::AgentTurn& turn = *panel.turn;
  if (turn.stopped_by_hand_edit) return;
  // The editor's every step reads the first scene: a project without one never lands.
  if (project.scenes.empty()) {
    ap::report_failure(panel, std::string(kNoScenes));
    return;
  }
  if (hand_edited(ed.project(), turn.last_applied)) {
    turn.stopped_by_hand_edit = true;
    turn.request_stop();
    add_item(panel, Kind::Notice, std::string(kStoppedByHand));
    return;
  }
  // Replaced directly, without ed.commit: the undo step is made once, in end_turn, from the
  // project as it was at the turn's start.
  ed.project() = std::move(project);
  ed.project_changed();
  // Cloned after project_changed, so that whatever that call may alter in the project is part of
  // the reference and is not taken for a hand edit next time.
  turn.last_applied = ed.project().clone();
}

void carry_out(editor::Editor& ed, EditorPanels& panels, const vl_agent::EditorRequest& request) {
  if (std::holds_alternative<vl_agent::EditorRequest::OpenExport>(request.action)) {
    panels.export_state.open = true;
    return;
  }
  // std::get throws for any other alternative, so a new kind of action needs its own branch above
  // this line.
  const auto& transcribe = std::get<vl_agent::EditorRequest::Transcribe>(request.action);
  jobs::TranscribeJob& job = ed.panel_memory.get<jobs::TranscribeJob>();
  // A request that comes while a transcription runs is dropped, its language included.
  if (job.running()) return;
  if (transcribe.language) job.language = *transcribe.language;
  std::error_code ec;
  // Unsaved changes are written before the job starts on the folder. The error code form of exists
  // does not throw; a folder that cannot be found just skips the save.
  if ((ed.dirty || ed.preview_picture_pending) && std::filesystem::exists(ed.project_dir, ec)) ed.save(true);
  jobs::start_after_save(job, ed.project_dir);
}

// One event of the running turn; true for Finished.
bool take_event(ap::AgentPanel& panel, editor::Editor& ed, EditorPanels& panels, Event& e) {
  return std::visit(
      [&](auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, Event::Text>) {
          add_item(panel, Kind::Reply, std::move(x.text));
        } else if constexpr (std::is_same_v<T, Event::ToolStep>) {
          ap::add_tool_step(panel, std::move(x.text), x.failed);
        } else if constexpr (std::is_same_v<T, Event::ProjectEdited>) {
          apply_project(panel, ed, std::move(x.project));
        } else if constexpr (std::is_same_v<T, Event::Seek>) {
          screen::seek(ed, x.ms);
        } else if constexpr (std::is_same_v<T, Event::EditorRequest>) {
          carry_out(ed, panels, x.request);
        } else if constexpr (std::is_same_v<T, Event::Usage>) {
          panel.usage.add(x.usage);
        } else if constexpr (std::is_same_v<T, Event::Notice>) {
          ap::report_failure(panel, std::move(x.text));
        } else if constexpr (std::is_same_v<T, Event::Finished>) {
          // The conversation is replaced only here, so a turn that ends without Finished leaves
          // the panel with the one it had before.
          panel.conversation = std::move(x.conversation);
          return true;
        }
        return false;
      },
      e.event);
}

// Closes the turn in three steps: judge whether it succeeded, settle the queue, then turn the
// agent's changes into one undo step. The turn is moved out first, so panel.turn is already empty
// while the rest works on the local copy.
void end_turn(ap::AgentPanel& panel, editor::Editor& ed, ui::Context& ctx, bool done) {
  ap::AgentTurn turn = std::move(*panel.turn);
  panel.turn.reset();
  bool succeeded = false;
  if (!done) {
    ap::report_failure(panel, std::string(kStoppedUnexpectedly));
  } else {
    // Only the last chat item is looked at, so an error followed by another item does not count as
    // failure. This must be read before the queue notice is added below.
    succeeded = !turn.stopped_by_hand_edit && !turn.stop_requested() &&
                (panel.items.empty() || panel.items.back().kind != Kind::Error);
  }
  if (!panel.queue.empty() && !succeeded) {
    std::vector<std::string> texts;
    const std::string_view field = vl::unicode::trim(panel.message);
    // Copied now, because panel.message is overwritten with the joined text further down.
    if (!field.empty()) texts.emplace_back(field);
    for (auto& q : panel.queue) texts.push_back(std::move(q));
    panel.queue.clear();
    std::string joined;
    // Blank lines separate the parts, the field's own text first: field "a" with queue "b", "c"
    // becomes "a\n\nb\n\nc".
    for (const auto& t : texts) joined += (joined.empty() ? "" : "\n\n") + t;
    panel.message = std::move(joined);
    panel.hold_queue = true;
    add_item(panel, Kind::Notice, std::string(kQueueBack));
  } else if (!panel.queue.empty()) {
    // start_queued has already run this frame, so the next request waits for another frame, which
    // is asked for here.
    ctx.request_repaint();
  }
  if (!turn.stopped_by_hand_edit && hand_edited(ed.project(), turn.at_start)) {
    // Worked out before the commit, which moves at_start away; the history's clone is taken before
    // it for the same reason.
    const bool reload = audio_changed(turn.at_start, ed.project());
    panel.answer_history.push_back(turn.at_start.clone());
    ed.commit(std::move(turn.at_start));
    if (reload) ed.playback.load_project(ed.project(), ed.project_dir);
    ed.set_status("Agent edits applied \u00B7 " + base::shortcut_text(base::modifier::Ctrl, "Z") + " undoes them");
  }
}

}  // namespace

void agent_step(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels) {
  // The panel is held in a local until the last line puts it back. Meanwhile panels.agent is
  // moved-from: code called with `panels` must not use it, anything written there is overwritten,
  // and an early return would lose the conversation.
  ap::AgentPanel panel = std::move(panels.agent);
  start_queued(panel, ed, ctx);
  if (panel.running()) {
    const jobs::Polled polled =
        jobs::poll(panel.turn->receiver, [&](Event& e) { return take_event(panel, ed, panels, e); });
    if (polled.ended()) end_turn(panel, ed, ctx, polled.last);
  }
  panels.agent = std::move(panel);
}

}  // namespace vorelle::screen
