/*
 * Draws the user's own voices as chips and, below them, either the recording form or the chosen
 * voice with its actions and its studio version. my_voice_panel reads the stored voices in each
 * frame and returns the id the caller should switch to, or nothing. An open rename or delete
 * question is kept per voice in widget memory or ImGui's storage, so a click usually changes what
 * the next frame draws. Studio jobs run on detached threads and share one receiver in the
 * SampleRecorder; while it is there, no second one is started.
 */
#include "app/editor/panels/sidebar/my_voice_panel.h"

#include "app/editor/panels/busy_line.h"
#include "app/editor/panels/choice_list.h"
#include "app/editor/panels/sidebar/my_voice_form.h"
#include "app/editor/panels/status_rows.h"
#include "app/jobs/interface_wake.h"
#include "app/jobs/studio_workers.h"
#include "ui/right_to_left.h"
#include "vl_core/env.h"
#include "vl_core/unicode.h"
#include "vl_services/studio_voice.h"
#include "vl_tts/voices.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace vorelle::sidebar {
namespace {

namespace role = widgets::theme::role;
namespace store = vl_services::my_voice;

constexpr const char* kInvitation =
    "Narrate in your own voice and accent from about 20 seconds of recording. It is read on this computer by Chatterbox "
    "Turbo, an open voice-cloning model: free, and your voice is never uploaded.";

// Both keys contain the voice's id, so a rename or a delete question begun for one voice does not
// turn up at another. A stored text under the first key is itself the sign that the voice is being
// renamed.
std::uint32_t rename_key(std::string_view id) { return widgets::id_from("my_voice_renaming", id); }
ImGuiID confirm_key(std::string_view id) { return widgets::id_from("my_voice_delete", id); }

std::string trimmed(std::string_view s) { return std::string(vl::unicode::trim(s)); }

// The working name's field; the rename lands when the field gives the focus up.
void rename_field(ui::Context& ctx, const editor::EditorView& view, const store::MyVoice& voice, panels::SampleRecorder& form,
                  std::string working) {
  // Focus is asked for once per rename. Asking in each frame would take it back whenever the user
  // clicks elsewhere, and the field would never report the lost focus that saves the name.
  if (!ImGui::GetStateStorage()->GetBool(widgets::id_from("my_voice_rename_focused", voice.id))) {
    ImGui::SetKeyboardFocusHere();
    ImGui::GetStateStorage()->SetBool(widgets::id_from("my_voice_rename_focused", voice.id), true);
  }
  const ui::Response field = widgets::text_field(ctx, working, "My voice");
  view.controls["my voice rename field"] = field.rect;
  working = store::truncate_name(working);
  if (field.lost_focus) {
    // A name that is unchanged apart from spaces at its ends is not saved. A successful rename
    // also clears an older error message.
    if (trimmed(working) != voice.name) {
      const auto renamed = store::rename_voice(voice.id, working);
      form.step3_message = renamed ? std::nullopt : std::optional<std::string>(renamed.error());
    }
    // Forgetting the text ends the rename and brings the voice's row back in the next frame;
    // clearing the flag lets a later rename take the focus again. The return matters, because the
    // last line would store the text anew and reopen the field.
    ctx.widget_memory().forget_text(rename_key(voice.id));
    ImGui::GetStateStorage()->SetBool(widgets::id_from("my_voice_rename_focused", voice.id), false);
    return;
  }
  ctx.widget_memory().set_text(rename_key(voice.id), std::move(working));
}

// The studio version's section for the chosen voice; true when "Use studio version" was clicked.
bool studio_section(ui::Context& ctx, const editor::EditorView& view, const store::MyVoice& voice, panels::SampleRecorder& form) {
  const widgets::theme::Palette p = widgets::palette();
  const vl_tts::Voice* registered = vl_tts::voices::elevenlabs_my_voice();
  const auto studio = store::StudioVoice::load();
  // True only when a studio voice is registered and its record names this voice. If it was made
  // from another voice, the section offers to make one and says which it would replace.
  const bool made_from_this = registered && studio && studio->from == voice.id;
  // Without studio access the section is hidden, except when this voice already has a studio
  // version or a job is running, so that version can still be used or removed and the progress
  // stays visible.
  if (!vl_services::my_voice::studio_available() && !made_from_this && !form.studio_job) return false;
  widgets::space(6);
  panels::panel_label(13, p.colors[role::MutedText], "Studio quality");
  bool use = false;
  // The job belongs to the form and not to a voice, so the busy line takes the place of the
  // buttons whichever voice is chosen.
  if (form.studio_job) {
    panels::busy_line("ElevenLabs is working on your studio voice\u2026", ctx);
  } else if (made_from_this) {
    widgets::hint_label(ctx, "ElevenLabs made a more realistic version of " + voice.name +
                                 ". It reads online and is under ElevenLabs \u2192 Yours.");
    use = studio_row(ctx, view, form);
  } else {
    const std::string replaces =
        registered ? " It replaces your studio version " + registered->name + "." : std::string();
    widgets::hint_label(ctx, "ElevenLabs can make a more realistic version of " + voice.name +
                                 " from its recordings, which are uploaded to ElevenLabs. Making it confirms this is "
                                 "your own voice and that you agree to ElevenLabs cloning it for your narration." +
                                 replaces);
    const ui::Response make = widgets::secondary_button(ctx, "Make studio version");
    widgets::hover_text(make, "This is my own voice, and I agree to ElevenLabs making a clone of it for my narration");
    view.controls["my voice make studio"] = make.rect;
    if (make.clicked && !form.studio_job) {
      auto [tx, rx] = jobs::job_channel<jobs::StudioOutcome>();
      // The thread gets its own copy of the id, since the list of voices lives only as long as
      // this frame. The receiver kept in the form is the only link back.
      std::thread(jobs::studio_create_worker, voice.id, std::move(tx)).detach();
      form.studio_job.emplace(std::move(rx));
      form.studio_message.reset();
    }
  }
  if (form.studio_message) panels::panel_label(13, p.colors[role::Danger], *form.studio_message);
  return use;
}

// The form in its frame: panel fill, a border, 12 points of margin.
void framed_form(ui::Context& ctx, const editor::EditorView& view, panels::SampleRecorder& form, bool busy) {
  const widgets::theme::Palette p = widgets::palette();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  // A splitter of its own: the form's controls may split the draw list too.
  ImDrawListSplitter layers;
  // The frame lies behind the form, but its height is known only once the form is drawn. So the
  // form goes into layer 1 first, the background into layer 0 afterwards, and the merge puts layer
  // 0 underneath.
  layers.Split(dl, 2);
  layers.SetCurrentChannel(dl, 1);
  ImGui::SetCursorScreenPos(ImVec2(top.x + 12, top.y + 12));
  ImGui::BeginGroup();
  ImGui::PushItemWidth(width - 24);
  // The clip rectangle has no lower limit because the form's height is not known yet; it only
  // keeps wide content inside the frame.
  ImGui::PushClipRect(ImVec2(top.x, top.y), ImVec2(top.x + width, FLT_MAX), true);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float work_max = window->WorkRect.Max.x;
  // Controls that ask for the available width measure up to this edge, so moving it in gives them
  // the right margin of 12 points. The item width pushed above would not reach those.
  window->WorkRect.Max.x = top.x + width - 12;
  window->ContentRegionRect.Max.x = top.x + width - 12;
  record_panel(ctx, view, form, busy);
  window->WorkRect.Max.x = work_max;
  window->ContentRegionRect.Max.x = work_max;
  ImGui::PopClipRect();
  ImGui::PopItemWidth();
  ImGui::EndGroup();
  const float bottom = ImGui::GetItemRectMax().y + 12;
  layers.SetCurrentChannel(dl, 0);
  const ui::Rect frame{{top.x, top.y}, {top.x + width, bottom}};
  widgets::painter().fill_rect(frame, 2, p.colors[role::Panel]);
  widgets::painter().stroke_rect(frame, 2, p.colors[role::Border], 1, ui::StrokeAt::Inside);
  layers.Merge(dl);
  view.controls["my voice form"] = frame;
  // The cursor goes below the bottom margin, and the empty item makes the window count that margin
  // as content.
  ImGui::SetCursorScreenPos(ImVec2(top.x, bottom));
  ImGui::Dummy(ImVec2(width, 0));
  const ImGuiID scrolled = widgets::id_from("my_voice_form", "scrolled");
  // With this variable set, the panel scrolls the form's top edge to the top of the view once. The
  // stored flag keeps later frames from scrolling again, which would undo the user's own
  // scrolling.
  if (vl::env::is_set("VL_MY_VOICE_FORM") && !ImGui::GetStateStorage()->GetBool(scrolled)) {
    ImGui::GetStateStorage()->SetBool(scrolled, true);
    ImGui::SetScrollFromPosY(top.y - ImGui::GetWindowPos().y, 0.0f);
  }
}

}  // namespace

void voice_row(ui::Context& ctx, const editor::EditorView& view, const store::MyVoice& voice, panels::SampleRecorder& form,
               bool busy) {
  const widgets::theme::Palette p = widgets::palette();
  ImGuiStorage* memory = ImGui::GetStateStorage();
  // Read once before the row is drawn, so a click on the bin or on Cancel changes the row from the
  // next frame and never halfway through this one.
  const bool confirming = memory->GetBool(confirm_key(voice.id));
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  // Items are placed from the right, so the first one placed stands outermost: Cancel to the right
  // of Delete, and the bin at the far right of the icons.
  ui::RightToLeft row({{origin.x, origin.y}, {origin.x + width, origin.y + 30}}, ImGui::GetStyle().ItemSpacing.x);
  ImGui::BeginDisabled(busy);
  std::string text;
  if (confirming) {
    const auto button = [&](const char* name) {
      row.place({ImGui::CalcTextSize(name).x + 2 * ImGui::GetStyle().FramePadding.x, ImGui::GetFrameHeight()});
      const ui::Response r = widgets::secondary_button(ctx, name);
      view.controls[std::string("my voice row ") + name] = r.rect;
      return r;
    };
    const ui::Response cancel = button("Cancel");
    const ui::Response del = button("Delete");
    widgets::hover_text(del, "Takes already read keep their audio");
    if (cancel.clicked) memory->SetBool(confirm_key(voice.id), false);
    // The question closes whether or not the deletion worked; a failure is left as a message in
    // the form.
    if (del.clicked) {
      const auto deleted = store::delete_voice(voice.id);
      form.step3_message = deleted ? std::nullopt : std::optional<std::string>(deleted.error());
      memory->SetBool(confirm_key(voice.id), false);
    }
    text = "Delete " + voice.name + "?";
  } else {
    const auto icon = [&](widgets::Icon which, std::string_view hover, ui::Rgba color, const char* name) {
      row.place(widgets::icon_button_size(14));
      const ui::Response r = widgets::icon_button(ctx, which, 14, hover, color);
      view.controls[std::string("my voice ") + name] = r.rect;
      return r.clicked;
    };
    if (icon(widgets::Icon::Trash, "Delete " + voice.name, p.colors[role::Danger], "delete"))
      memory->SetBool(confirm_key(voice.id), true);
    // Opens the form with this voice's name filled in. The id kept in replace_id goes into the
    // job's request, which is how the worker learns which voice to replace.
    if (icon(widgets::Icon::Restart, "Make it again from other recordings", p.colors[role::Text], "make again")) {
      form.replace_id = voice.id;
      form.name = voice.name;
      form.open = true;
    }
    // Storing the current name as the working text starts the rename: my_voice_panel finds it in
    // the next frame and draws the field in place of this row.
    if (icon(widgets::Icon::Pencil, "Rename", p.colors[role::Text], "rename"))
      ctx.widget_memory().set_text(rename_key(voice.id), voice.name);
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.0f s of voice \u00b7 on this computer", voice.seconds);
    text = seconds;
  }
  ImGui::EndDisabled();
  ui::Painter& pt = widgets::painter();
  // The text is fitted last, into the room the buttons have left over.
  const std::string shown =
      widgets::fit_label(text, row.room(), [&](std::string_view s) { return pt.measure_text(12.5f, s).x; }).text;
  const ui::Vec2 ts = pt.measure_text(12.5f, shown);
  pt.text({origin.x, origin.y + (30 - ts.y) / 2}, 12.5f, p.colors[role::MutedText], shown);
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(width, 30));
}

// Only the "Use" click is returned, for the caller to act on; removal is started here. It takes
// the same job slot as making a studio version, so the two cannot run together.
bool studio_row(ui::Context& ctx, const editor::EditorView& view, panels::SampleRecorder& form) {
  const ui::Response use = widgets::primary_button(ctx, "Use studio version");
  view.controls["my voice use studio"] = use.rect;
  ImGui::SameLine();
  const ui::Response remove = widgets::secondary_button(ctx, "Remove");
  widgets::hover_text(remove, "Delete it at ElevenLabs; this voice stays on this computer");
  view.controls["my voice remove studio"] = remove.rect;
  if (remove.clicked && !form.studio_job) {
    auto [tx, rx] = jobs::job_channel<jobs::StudioOutcome>();
    std::thread(jobs::studio_delete_worker, std::move(tx)).detach();
    form.studio_job.emplace(std::move(rx));
    form.studio_message.reset();
  }
  return use.clicked;
}

std::optional<std::string> my_voice_panel(ui::Context& ctx, const editor::EditorView& view, std::string_view current_id) {
  panels::SampleRecorder& form = view.panel_memory.get<panels::SampleRecorder>();
  const widgets::theme::Palette p = widgets::palette();
  const bool busy = form.busy();
  const std::vector<store::MyVoice> voices = store::list_voices();
  // The voice waiting to be chosen is taken out of the form at once, so the switch and the
  // scrolling below happen in one frame only.
  const std::optional<std::string> pending = std::exchange(form.pending_voice, std::nullopt);
  // A pending voice counts as current already, so its chip is marked before the caller has acted
  // on the returned id.
  const std::string current(pending ? std::string_view(*pending) : current_id);
  std::optional<std::size_t> chosen;
  for (std::size_t i = 0; i < voices.size() && !chosen; ++i)
    if (voices[i].id == current) chosen = i;
  // This id can stand for the first voice in the list, but an exact match found above goes first.
  if (!chosen && current == store::kOldestVoiceId && !voices.empty()) chosen = 0;

  widgets::space(4);
  panels::panel_label(13, p.colors[role::MutedText], "Yours");
  // The names keep the order of the voices, since the chips answer with positions that are used as
  // indexes into that list.
  std::vector<std::string> names;
  for (const auto& v : voices) names.push_back(v.name);
  const ImVec2 chips_top = ImGui::GetCursorScreenPos();
  ImGui::BeginDisabled(busy);
  const widgets::ChipPick pick =
      panels::my_voice_chips(ctx, names, chosen,
                              widgets::chip_label_limit(ImGui::GetContentRegionAvail().x, ImGui::GetStyle().ItemSpacing.x),
                              busy, form.open);
  ImGui::EndDisabled();
  view.controls["my voice chips"] = {{chips_top.x, chips_top.y}, {chips_top.x + ImGui::GetItemRectSize().x, ImGui::GetItemRectMax().y}};
  if (pending) {
    // The middle of the chips plus 40 points below them is brought to the middle of the view, so
    // the start of the new voice's row shows as well.
    const float mid = (chips_top.y + ImGui::GetItemRectMax().y + 40) / 2;
    ImGui::SetScrollFromPosY(mid - ImGui::GetWindowPos().y, 0.5f);
  }
  if (pick.delete_requested) panels::ask_voice_delete(ctx, voices[*pick.delete_requested].id);
  if (pick.add_clicked) {
    // Without this, an id left from "Make it again" would make the new voice replace an existing
    // one.
    form.replace_id.reset();
    form.open = true;
  }

  bool use_studio = false;
  if (form.open) {
    widgets::space(8);
    if (form.replace_id) {
      // The voice to be replaced may be gone from the list by now; then the hint is left out.
      const auto again = std::find_if(voices.begin(), voices.end(), [&](const auto& v) { return v.id == *form.replace_id; });
      if (again != voices.end()) widgets::hint_label(ctx, "Making " + again->name + " again from other recordings.");
    }
    framed_form(ctx, view, form, busy);
  } else {
    if (voices.empty()) {
      widgets::hint_label(ctx, kInvitation);
    } else if (!panels::confirm_voice_delete(ctx, voices, form.step3_message) && chosen) {
      const store::MyVoice& v = voices[*chosen];
      widgets::space(6);
      // The working text is passed as a copy, because rename_field may forget or overwrite the
      // stored one this pointer leads to.
      if (const std::string* working = ctx.widget_memory().text(rename_key(v.id))) rename_field(ctx, view, v, form, *working);
      else voice_row(ctx, view, v, form, busy);
      use_studio = studio_section(ctx, view, v, form);
    }
    // Shown with the form closed too, so the state of a voice job can still be followed from here.
    panels::model_status(ctx, form);
  }
  // One answer per frame: the studio version goes before a clicked chip, and a click before the
  // pending voice. A pending voice that is already the current one needs no switch.
  if (use_studio) return std::string(kStudioVoiceId);
  if (pick.selected) return voices[*pick.selected].id;
  if (pending && *pending != current_id) return pending;
  return std::nullopt;
}

}  // namespace vorelle::sidebar
