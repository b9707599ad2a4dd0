/*
 * Draws the enhancement section for one recorded take and starts its background job. The user's
 * choice lives in widget memory under the take's id, while a single EnhanceJob in the panel memory
 * is shared by all takes, so one running job blocks starting another. Each frame the choice is
 * loaded, edited by the rows, stored again and then used for the button. Starting hands a request
 * to a detached thread, which is reached through the job's receiver and stop source.
 */
#include "app/editor/panels/sidebar/enhance_controls.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/busy_line.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/sidebar/item_labels.h"
#include "app/editor/panels/status_rows.h"
#include "app/editor/panels/voice_list.h"
#include "app/jobs/enhance_worker.h"
#include "app/jobs/interface_wake.h"
#include "ui/widget_memory.h"
#include "vl_project/takes.h"
#include "vl_tts/voices.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <system_error>
#include <thread>

namespace vorelle::sidebar {
namespace {

using vl_project::VoiceOver;

// The mark compared against a take's own to tell that it has already been cleaned up.
constexpr std::string_view kCleanMark = "clean";
const std::string kModes[] = {"Clean up", "Re-voice"};

// The kept choice: "1" or "0" for Re-voice or Clean up, then the voice.
std::uint32_t choice_key(const std::string& take_id) { return ImHashStr(("enhance_mode" + take_id).c_str()); }

// One string holds both parts: re-voicing with a voice id "abc" is kept as "1abc", cleaning up as
// "0abc". The voice is stored in both cases, so switching modes doesn't lose it.
void keep_choice(ui::WidgetMemory& memory, const std::string& take_id, const EnhanceChoice& choice) {
  memory.set_text(choice_key(take_id), (choice.revoice ? "1" : "0") + choice.voice);
}

// An empty catalogue gives an empty id, which callers must accept as "no voice".
std::string first_catalogue_voice() {
  const auto all = vl_tts::voices::all();
  return all.empty() ? std::string() : all.front().id;
}

// Reads the first scene without a check, so the project must have one.
bool take_is_gone(const editor::EditorView& view, const std::string& id) {
  const auto& takes = view.project().scenes.front().voice_overs;
  return std::none_of(takes.begin(), takes.end(), [&](const VoiceOver& v) { return v.id == id; });
}

// Every take with the id plays its recording again; the enhanced file stays in the package.
void use_original(const editor::EditorView& view, const std::string& id) {
  // Checked before the snapshot, so a take that has vanished leaves no empty undo step.
  if (take_is_gone(view, id)) return;
  view.snapshot_step();
  for (VoiceOver& v : view.project().scenes.front().voice_overs)
    if (v.id == id) vl_project::revert_enhanced_take(v);
  // The session's rebuild looks the captions up again, so they follow the file in use.
  view.project_changed();
  view.set_status("Back to the voice-over as recorded");
}

void enhanced_row(ui::Context& ctx, const editor::EditorView& view, const VoiceOver& take, const std::string& mark) {
  const vl_tts::Voice* voice = vl_tts::voices::find(mark);
  const std::string line = voice ? "Re-voiced as " + voice->name : std::string("Cleaned up");
  panels::panel_label(13, widgets::palette().colors[widgets::theme::role::Text], line);
  panels::mark_item(view, line);
  const ui::Response r = widgets::secondary_button(ctx, "Use original");
  view.controls["inspector Use original"] = r.rect;
  if (r.hovered) widgets::tooltip_text("Play " + vl_project::original_take_file(take) + " as recorded");
  if (r.clicked) use_original(view, take.id);
}

void choice_rows(ui::Context& ctx, const editor::EditorView& view, EnhanceChoice& choice, bool enabled) {
  ImGui::BeginDisabled(!enabled);
  if (const auto mode = panels::choice(ctx, view, choice.revoice ? 1 : 0, kModes)) choice.revoice = *mode == 1;
  // The voice list appears only for Re-voice, and in the same frame in which that mode is picked.
  if (choice.revoice)
    if (auto picked = panels::catalogue_voice_groups(ctx, view, choice.voice)) choice.voice = std::move(*picked);
  ImGui::EndDisabled();
}

void start_button(ui::Context& ctx, const editor::EditorView& view, const VoiceOver& take,
                  const vl_engine::VoiceOverSpan& span, const EnhanceChoice& choice) {
  // Worked out after the choice rows have run, so the label already follows a pick made this
  // frame.
  const EnhanceButton b = enhance_button(view, take, span, choice);
  widgets::space(4);
  ImGui::BeginDisabled(!b.enabled);
  const ui::Response r = widgets::primary_button(ctx, b.label);
  ImGui::EndDisabled();
  view.controls["inspector " + b.label] = r.rect;
  // Tests the rectangle rather than the response's hover state, so the tooltip can also explain
  // why the button is disabled.
  if (ImGui::IsMouseHoveringRect({r.rect.min.x, r.rect.min.y}, {r.rect.max.x, r.rect.max.y}))
    widgets::tooltip_text(b.hover);
  if (r.clicked && b.enabled)
    start_enhance(view, take.id, choice.revoice ? std::optional<std::string>(choice.voice) : std::nullopt);
}

void job_lines(ui::Context& ctx, const editor::EditorView& view, const std::string& take_id) {
  jobs::EnhanceJob& job = view.panel_memory.get<jobs::EnhanceJob>();
  // The job is shared, so its progress shows only under the take it was started for.
  if (job.running() && job.take_id == take_id) {
    widgets::space(4);
    panels::busy_line(enhance_running_text(job), ctx);
    const ui::Response cancel = widgets::secondary_button(ctx, "Cancel");
    view.controls["inspector Cancel"] = cancel.rect;
    // This only requests a stop through the shared stop state; the lines stay until the job no
    // longer counts as running.
    if (cancel.clicked && job.cancel) job.cancel->request_stop();
  }
  // The failure is stored with its take's id and so doesn't appear under another take.
  if (job.error && job.error->first == take_id) {
    widgets::space(6);
    panels::danger_label(job.error->second);
    panels::mark_item(view, "enhance failure");
  }
}

}  // namespace

EnhanceChoice enhance_choice(const ui::WidgetMemory& memory, const VoiceOver& take) {
  // The emptiness test protects front(). After it, the first character is the mode and the rest
  // the voice, so "1abc" reads as Re-voice with "abc".
  if (const std::string* kept = memory.text(choice_key(take.id)); kept && !kept->empty())
    return {kept->front() == '1', kept->substr(1)};
  const std::optional<std::string> mark = vl_project::enhanced_take_voice(take);
  // A mark that no known voice answers to falls through to Clean up.
  if (mark && vl_tts::voices::find(*mark)) return {true, *mark};
  return {false, first_catalogue_voice()};
}

EnhanceButton enhance_button(const editor::EditorView& view, const VoiceOver& take,
                             const vl_engine::VoiceOverSpan& span, const EnhanceChoice& choice) {
  EnhanceButton b;
  if (choice.revoice) {
    const vl_tts::Voice* voice = vl_tts::voices::find(choice.voice);
    b.label = "Re-voice as " + (voice ? voice->name : std::string("this voice"));
  } else {
    b.label = "Clean up voice-over";
  }
  // A take without a mark compares as an empty optional, which equals no string, so it is never
  // "same". A take marked "clean" is the same for Clean up but not for Re-voice with another
  // voice.
  b.same = vl_project::enhanced_take_voice(take) == (choice.revoice ? choice.voice : std::string(kCleanMark));
  const bool running = view.panel_memory.get<jobs::EnhanceJob>().running();
  b.enabled = !running && !b.same;
  if (b.enabled) {
    const double length =
        view.playback.clip_duration_ms(take.file_name).value_or(span.output_end_ms - span.output_start_ms);
    b.hover = "ElevenLabs works on the whole take (" + clip_time_text(length) + "), online";
  } else {
    // When both reasons hold, the one about the take is shown rather than the running job.
    b.hover = b.same ? "This take already sounds like this" : "ElevenLabs is working on a voice-over";
  }
  return b;
}

std::string enhance_running_text(const jobs::EnhanceJob& job) {
  if (!job.voice) return "ElevenLabs is cleaning up the voice-over\u2026";
  const vl_tts::Voice* voice = vl_tts::voices::find(*job.voice);
  return "ElevenLabs is re-voicing it as " + (voice ? voice->name : std::string("another voice")) + "\u2026";
}

// An empty voice means Clean up; a set one means re-voicing with that id.
bool start_enhance(const editor::EditorView& view, const std::string& id, const std::optional<std::string>& voice) {
  jobs::EnhanceJob& job = view.panel_memory.get<jobs::EnhanceJob>();
  // Refusing here protects the running job's receiver and stop source, which a second start would
  // overwrite.
  if (job.running()) return false;
  const auto& takes = view.project().scenes.front().voice_overs;
  const auto take = std::find_if(takes.begin(), takes.end(), [&](const VoiceOver& v) { return v.id == id; });
  if (take == takes.end()) return false;
  auto [tx, rx] = jobs::job_channel<jobs::EnhanceMsg>();
  std::stop_source cancel;
  // Always from the recording, never from an earlier result.
  jobs::EnhanceRequest request{std::move(tx), view.project_dir, vl_project::original_take_file(*take),
                               take->file_name, voice, cancel.get_token()};
  try {
    // The thread takes the request by move and owns its strings, sender and stop token. Being
    // detached, it is never joined, so nothing in the request may refer to this frame's locals.
    std::thread(jobs::enhance_worker, std::move(request)).detach();
  } catch (const std::system_error&) {
    // Only the error is set here. The job's other fields are filled in after the thread exists, so
    // a failed start doesn't look like a running job.
    job.error = std::pair{id, std::string("ElevenLabs could not start: the system made no thread for the job")};
    return false;
  }
  job.receiver.emplace(std::move(rx));
  // Moving the stop source keeps its shared state, so the token already given to the worker still
  // answers to this one.
  job.cancel = std::move(cancel);
  job.take_id = id;
  job.voice = voice;
  job.progress.reset();
  job.error.reset();
  return true;
}

void enhance_controls(ui::Context& ctx, const editor::EditorView& view, const VoiceOver& take,
                      const vl_engine::VoiceOverSpan& span) {
  // The scope keeps the ImGui ids of common labels such as "Cancel" apart from equal ones
  // elsewhere in the window.
  ImGui::PushID("enhance");
  widgets::space(8);
  widgets::section_title(ctx, "Enhance with ElevenLabs");
  widgets::hint_label(ctx, "Keeps your timing, delivery and accent. Clean up takes out background noise, echo and "
                           "hum; Re-voice says it in a studio voice. The recording is kept.");
  if (const std::optional<std::string> mark = vl_project::enhanced_take_voice(take))
    enhanced_row(ctx, view, take, *mark);

  ui::WidgetMemory& memory = ctx.widget_memory();
  EnhanceChoice choice = enhance_choice(memory, take);
  const bool running = view.panel_memory.get<jobs::EnhanceJob>().running();
  choice_rows(ctx, view, choice, !running);
  // Stored every frame, even untouched. From then on the kept choice decides, and the take's mark
  // no longer does.
  keep_choice(memory, take.id, choice);
  start_button(ctx, view, take, span, choice);
  // Comes after the start button, so a failed start shows its message in the same frame.
  job_lines(ctx, view, take.id);
  ImGui::PopID();
}

}  // namespace vorelle::sidebar
