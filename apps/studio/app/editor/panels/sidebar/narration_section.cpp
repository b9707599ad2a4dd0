/*
 * Draws the narration controls each frame and turns clicks into project edits or narration jobs.
 * narration_section reads the settings and the progress place once, then hands both to the helpers
 * in the order they appear. Settings change through audio_edit or, for the speed slider, through
 * one gesture, while jobs share the NarrationState kept in panel memory. A running job disables
 * the buttons that would start another, and its progress shows in one spot at most.
 */
#include "app/editor/panels/sidebar/narration_section.h"
#include "app/editor/panels/sidebar/my_voice_panel.h"

#include "app/editor/editor_view.h"
#include "app/editor/transport_time.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/edit_patterns.h"
#include "app/editor/panels/note_field.h"
#include "app/jobs/narration_panel.h"
#include "app/editor/panels/sidebar/narration_requests.h"
#include "app/editor/panels/narration_settings.h"
#include "app/editor/panels/sidebar/narration_takes.h"
#include "app/editor/panels/status_rows.h"
#include "app/editor/panels/voice_list.h"
#include "vl_services/my_voice.h"
#include "vl_services/narration_jobs.h"
#include "vl_services/studio_reading.h"
#include "vl_tts/kokoro_files.h"
#include "vl_tts/preview.h"
#include "vl_core/unicode.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/check_rows.h"
#include "widgets/rows.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>

namespace vorelle::sidebar {
namespace {

using editor::EditorView;
using vl_project::Scene;
namespace role = widgets::theme::role;

// The section's project edits: the project as it was goes onto the undo stack.
void audio_edit(const EditorView& view, const std::function<void(vl_project::AudioConfig&)>& change) {
  // The scene that discrete_edit hands over goes unused, because the audio settings belong to the
  // project's config.
  panels::discrete_edit(view, [&](Scene&) { change(view.project().config.audio); });
}

// A kit button recorded as "inspector <name>", inert unless `enabled`; true when clicked.
bool marked_button(const EditorView& view, bool primary, std::string_view label, std::string_view name, bool enabled,
                   std::string_view hover, ui::Context& ctx) {
  ImGui::BeginDisabled(!enabled);
  const ui::Response r = primary ? widgets::primary_button(ctx, label) : widgets::secondary_button(ctx, label);
  ImGui::EndDisabled();
  // The key uses the name and not the label, so it stays the same when the label changes: the
  // preview button is "inspector Preview" even while it reads "Stop".
  view.controls["inspector " + std::string(name)] = r.rect;
  widgets::hover_text(r, hover);
  return r.clicked && enabled;
}

void progress_row_if(ui::Context& ctx, const jobs::narration::NarrationState& state, ProgressPlace here, ProgressPlace placed) {
  // Callers offer their own spot on each frame, and only the one equal to `placed` draws the row.
  if (here == placed) panels::narration_status_row(ctx, panels::narration_status(state));
}

// Language, for a voice read online.
void language_choice(ui::Context& ctx, const EditorView& view, const panels::NarrationSettings& s) {
  widgets::section_title(ctx, "Language");
  const std::string shown = panels::language_name(s.language);
  // ImGui gives zero and negative widths a special meaning, so a very narrow panel is held at 1.
  ImGui::SetNextItemWidth(std::max(1.0f, ImGui::GetContentRegionAvail().x - 8));
  // The choice is kept until the combo is closed, so the project is edited after the list has been
  // drawn.
  std::optional<std::string_view> picked;
  if (ImGui::BeginCombo("##narration-language", shown.c_str(), ImGuiComboFlags_HeightLargest)) {
    for (const vl_tts::LanguagePreview& row : vl_tts::preview_languages()) {
      // No stored language counts as English, so with nothing stored the "en" row is checked and
      // clicking it changes nothing.
      const bool current = s.language ? row.code == *s.language : row.code == "en";
      const ui::Response r = widgets::check_row(ctx, current, row.name);
      view.controls["inspector language " + std::string(row.name)] = r.rect;
      if (r.clicked && !current) picked = row.code;
    }
    ImGui::EndCombo();
  }
  panels::mark_item(view, "Language");
  if (picked) {
    vl_services::narration::spawn_catalog_refresh();
    // English is stored as no language at all, which is what the checked row above and the hints
    // below test for.
    const std::optional<std::string> language = *picked == "en" ? std::nullopt : std::optional<std::string>(*picked);
    // This dereferences s.elevenlabs, so the function may only be called when that is set, as
    // narration_section does.
    const std::optional<std::string>& tag = s.elevenlabs->language;
    const auto natives = vl_tts::voices::for_language(language);
    const bool has_native = std::any_of(natives.begin(), natives.end(), [](const vl_tts::Voice* v) { return v->language; });
    // The voice is replaced only when it no longer suits the language. For English, that means a
    // voice tagged with a language. For another language, a tagged voice goes unless its tag
    // matches, and an untagged one goes only if native voices exist. So an untagged voice stays
    // when the new language has no native narrators, and a "fr" voice is replaced when "de" is
    // picked.
    const bool change_voice = !language ? tag.has_value() : (tag ? *tag != *language : has_native);
    // Language and voice change in one edit, so a single undo brings back both.
    audio_edit(view, [&](vl_project::AudioConfig& a) {
      a.vl_narration_language = language;
      if (change_voice) a.vl_narration_voice = panels::first_online_voice(language);
    });
  }
  // The hints below use the settings read at the start of the frame, so a language picked just now
  // shows in them on the next frame.
  const std::string name = panels::language_name(s.language);
  if (!s.language) {
    widgets::hint_label(ctx, "Write the script in the language it should be read in; ElevenLabs reads 90+ languages.");
    return;
  }
  const auto natives = vl_tts::voices::for_language(s.language);
  const bool has_native = std::any_of(natives.begin(), natives.end(), [](const vl_tts::Voice* v) { return v->language; });
  if (has_native)
    widgets::hint_label(ctx, "Write the script in " + name + ": these native " + name +
                                 " narrators read it as written, not translated.");
  else
    widgets::hint_label(ctx, "Write the script in " + name + ": the voices read the script as written, not translated. "
                             "There are no native " + name + " narrators yet; these voices read " + name +
                             " with a natural " + name + " accent.");
}

void voice_hints(ui::Context& ctx, const panels::NarrationSettings& s) {
  widgets::space(4);
  if (s.elevenlabs) {
    widgets::hint_label(ctx, s.elevenlabs->name + ", " + s.elevenlabs->style + ". Studio quality, read online.");
    return;
  }
  if (vl_services::narration::is_my_voice_id(s.voice))
    widgets::hint_label(ctx, vl_services::my_voice::voice_name(s.voice) +
                                 ": your own voice, free and private, read on this computer by Chatterbox Turbo.");
  else
    widgets::hint_label(ctx, "Free and private: read on this computer, works offline.");
  // A language can stay stored while a voice on this computer is chosen, and the language list is
  // hidden then, so this hint says why it has no effect.
  if (s.language)
    widgets::hint_label(ctx, "The voices on this computer read English. Switch to ElevenLabs to narrate in " +
                                 panels::language_name(s.language) + ".");
}

// The speed slider: every value written at once, the whole gesture one undo step.
void speed_row(ui::Context& ctx, const EditorView& view, const panels::NarrationSettings& s) {
  double speed = s.speed;
  const widgets::SliderResult r =
      widgets::field_with_label(ctx, "Speed", speed, panels::kMinNarrationSpeed, panels::kMaxNarrationSpeed, 1.0, "\u00d7");
  view.controls["inspector Speed"] = r.slider.rect;
  view.controls["inspector Speed Reset"] = r.reset_rect;
  // Rounds to steps of 0.05 so that dragging stores tidy values: 1.13 becomes 22.6, then 23, then
  // 1.15.
  const double stored = std::round(speed * 20) / 20;
  if (panels::edit_gesture(view, "narration speed", r,
                            [&](Scene&) { view.project().config.audio.vl_narration_speed = stored; }))
    view.playback.sync_timeline(view.session);
}

void voice_model(ui::Context& ctx, const EditorView& view, jobs::narration::NarrationState& state, ProgressPlace placed) {
  widgets::section_title(ctx, "Voice model");
  char mb[32];
  // Megabytes are counted as 1,000,000 bytes and shown without decimals, so 86,400,000 bytes reads
  // "86".
  std::snprintf(mb, sizeof mb, "%.0f", static_cast<double>(vl_tts::kokoro_download_bytes()) / 1'000'000);
  // While the model is being fetched, the progress row replaces the hints and both buttons, so
  // neither removal nor a second download is offered.
  if (placed == ProgressPlace::VoiceModel) {
    panels::narration_status_row(ctx, panels::narration_status(state));
    return;
  }
  const bool idle = !state.running();
  if (vl_tts::kokoro_installed()) {
    widgets::hint_label(ctx, "Kokoro is downloaded (" + std::string(mb) + " MB) and works offline.");
    if (marked_button(view, false, "Remove download", "Remove download", idle,
                      "Free the space; it is downloaded again when you next narrate", ctx)) {
      // A preview can still be playing when no job runs, so it is stopped before its model is
      // removed.
      jobs::narration::stop_preview(state);
      // The outcome replaces any earlier error: a failure is shown at the foot of the section, and
      // a success clears what stood there.
      if (auto removed = vl_tts::remove_kokoro(); !removed) state.error = removed.error().text();
      else state.error.reset();
    }
    return;
  }
  widgets::hint_label(ctx, "Kokoro, about " + std::string(mb) + " MB, is downloaded once. Without it, the first "
                           "narration downloads it.");
  if (marked_button(view, true, "Download voice model", "Download voice model", idle, "", ctx)) jobs::narration::start_model_download(state);
}

void takes_section(ui::Context& ctx, const EditorView& view, jobs::narration::NarrationState& state, const panels::NarrationSettings& s,
                   ProgressPlace placed) {
  // Only the first scene's takes are listed. front() needs a scene to exist, which
  // narration_section checks before anything is drawn.
  const std::vector<NarrationTakeEntry> takes = narration_takes(view.project().scenes.front().voice_overs);
  if (takes.empty()) return;
  widgets::section_title(ctx, "Narration takes");
  const std::string name = panels::voice_display_name(s.voice);
  // Counts takes whose voice is not the chosen one: with three takes and one of them different,
  // the hint reads "1 of 3 takes use another voice."
  const auto others = std::count_if(takes.begin(), takes.end(), [&](const auto& t) { return t.voice_id != s.voice; });
  const std::string n = std::to_string(takes.size());
  if (others > 0)
    widgets::hint_label(ctx, std::to_string(others) + " of " + n + " takes use another voice.");
  else
    widgets::hint_label(ctx, n + " take" + (takes.size() == 1 ? "" : "s") + " read by " + name +
                                 ". Select one on the timeline to change its script or voice.");
  if (marked_button(view, false, "Read all with " + name, "Read all", !state.running(),
                    "Read every narration take again with this voice and speed, in the same places", ctx))
    jobs::narration::start_reading(state, view.project_dir, read_all_requests(takes, s));
  progress_row_if(ctx, state, ProgressPlace::Takes, placed);
}

}  // namespace

// The order of the checks decides the place, since a job can meet several of them at once.
ProgressPlace progress_place(const jobs::narration::NarrationState& state, const std::optional<std::string>& selected_voice_over) {
  if (!state.job) return ProgressPlace::None;
  const auto& p = state.progress;
  // A job of another kind also belongs here while its progress has a known total it has not
  // reached, such as 40 of 100. Without a total, or at 100 of 100, the later checks choose.
  if (state.job->kind == jobs::narration::NarrationJobKind::ModelDownload || (p && p->total && p->done < *p->total))
    return ProgressPlace::VoiceModel;
  // A selected take that is being read gets no row in this section. The first test keeps two empty
  // ids from counting as a match.
  if (state.reading_take_id && selected_voice_over == state.reading_take_id) return ProgressPlace::None;
  if (state.job->kind == jobs::narration::NarrationJobKind::Preview) return ProgressPlace::Preview;
  // The number of takes decides, not the button used: one take shows under the script button, any
  // other number under the take list.
  return state.job->takes == 1 ? ProgressPlace::ReadRow : ProgressPlace::Takes;
}

void narration_section(ui::Context& ctx, const EditorView& view) {
  if (view.project().scenes.empty()) return;
  jobs::narration::NarrationState& state = view.panel_memory.get<jobs::narration::NarrationState>();
  // One reading of the settings for the whole frame: every job started below gets these.
  const panels::NarrationSettings s = panels::narration_settings(view.project().config.audio);
  // Worked out before the buttons are drawn, so a job started in this frame gets its row on the
  // next one.
  const ProgressPlace placed = progress_place(state, view.document.selection.voice_over());
  ImGui::PushID("narration");

  widgets::section_title(ctx, "Narration");
  widgets::hint_label(ctx, "An AI voice reads what you write. Each reading is a voice-over take with captions. The "
                           "agent narrates with the same voice and speed.");
  if (s.elevenlabs) language_choice(ctx, view, s);

  widgets::section_title(ctx, "Voice");
  if (auto picked = panels::voice_list(ctx, view, {"panel", s.voice, true, false, s.language}))
    audio_edit(view, [&](vl_project::AudioConfig& a) { a.vl_narration_voice = *picked; });
  // The user's own voices follow for a voice read on this computer; a voice picked there is the
  // narration's, in one undo step.
  if (!s.elevenlabs)
    if (auto mine = my_voice_panel(ctx, view, s.voice))
      audio_edit(view, [&](vl_project::AudioConfig& a) { a.vl_narration_voice = *mine; });
  voice_hints(ctx, s);

  widgets::space(4);
  // Remembered before stop_preview runs, so that a click on "Stop" only stops, while a click on
  // "Preview" goes on to start a new line.
  const bool playing = state.previewing();
  if (marked_button(view, false, playing ? "Stop" : "Preview", "Preview", !state.running(), "Hear a line in this voice",
                    ctx)) {
    jobs::narration::stop_preview(state);
    if (!playing) jobs::narration::start_preview(state, s.voice, s.language, s.speed);
  }
  progress_row_if(ctx, state, ProgressPlace::Preview, placed);

  speed_row(ctx, view, s);
  // The model block also appears during a download when another kind of voice is chosen, otherwise
  // the progress row would have no place to be drawn.
  if (panels::is_stock_voice(s.voice) || placed == ProgressPlace::VoiceModel) voice_model(ctx, view, state, placed);

  widgets::section_title(ctx, "Script");
  const ui::Response script = panels::note_frame(ctx, state.script, "Type what the voice should say\u2026");
  view.controls["inspector Script"] = script.rect;
  widgets::hint_label(ctx, "A blank line makes a longer pause. Numbers like 2\u00d7 or 1.5 are read out.");
  widgets::space(6);
  // Uses the same trim as script_request, so a script of nothing but spaces leaves the button
  // disabled and no empty request is sent.
  const bool has_script = !vl::unicode::trim(state.script).empty();
  // The label shows the playhead's time on the timeline, while the request carries the recording's
  // time found by take_start_at. The two can differ once the recording has been cut.
  if (marked_button(view, true, "Add at " + editor::transport_time(view.playhead), "Add at", !state.running() && has_script,
                    "Read the script into a voice-over take starting at the playhead", ctx))
    jobs::narration::start_reading(state, view.project_dir,
                  {script_request(state.script, s, take_start_at(view.session.segments, view.playhead))});
  progress_row_if(ctx, state, ProgressPlace::ReadRow, placed);

  takes_section(ctx, view, state, s, placed);
  if (state.error) {
    widgets::space(6);
    panels::danger_label(*state.error);
  }
  ImGui::PopID();
}

}  // namespace vorelle::sidebar
