/*
 * Draws the narration voices as groups of chips and returns the id of the one clicked, or none.
 * The choice itself is not stored here: the caller passes the current id in and takes the new one
 * from the result. Rows are rebuilt on each call, and only the chosen side and the text of a
 * failed deletion last between frames, in the context's widget memory. The lists share
 * group_chips, except the single studio voice, which yours_heading draws.
 */
#include "app/editor/panels/voice_list.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/choice_list.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/narration_settings.h"
#include "vl_services/my_voice.h"
#include "vl_tts/kokoro_files.h"
#include "vl_tts/voices.h"
#include "widgets/area.h"
#include "widgets/rows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <vector>

namespace vorelle::panels {
namespace {

// The common shape for catalogue, local and recorded voices. Groups hold pointers to these rows,
// so the vector that owns them must not change while a group is in use.
struct VoiceRow {
  std::string id, name;
  bool female = false;
};

const std::string kSides[] = {"On this computer", "ElevenLabs"};

// The side memory: "1" or "0" for the side chosen, then the voice that was current then.
std::uint32_t side_key(std::string_view id_source) {
  // ImHashStr hashes the text alone, without ImGui's ID stack, so two lists with the same
  // id_source share one remembered side.
  const std::string key = "voice_engine" + std::string(id_source);
  return ImHashStr(key.c_str());
}

std::vector<VoiceRow> side_rows(bool online, const std::optional<std::string>& language) {
  std::vector<VoiceRow> out;
  // The language narrows the online side only; the local side lists its voices whatever the
  // language.
  if (online) {
    for (const vl_tts::Voice* v : vl_tts::voices::for_language(language)) out.push_back({v->id, v->name, v->female});
  } else {
    for (const vl_tts::KokoroVoice& v : vl_tts::kokoro_voices())
      out.push_back({std::string(v.id), std::string(v.name), v.female});
  }
  return out;
}

// With 300 px available and an item spacing of 8 this is 280; the floor of 40 keeps a usable width
// in a very narrow panel.
float chip_text_width() {
  return std::max(40.0f, ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().ItemSpacing.x - 4);
}

// A group's chips with the current one highlighted; the clicked row's id. Each chip is recorded
// as "inspector voice <name>".
std::optional<std::string> group_chips(ui::Context& ctx, const editor::EditorView& view, std::string_view label,
                                       const std::vector<const VoiceRow*>& rows, std::string_view current,
                                       bool deletable, std::optional<std::size_t>* delete_requested = nullptr) {
  widgets::space(4);
  widgets::hint_label(ctx, label);
  std::vector<std::string> names;
  std::optional<std::size_t> on;
  for (const VoiceRow* r : rows) {
    // Only the first match is highlighted. A name is pushed for each row in turn, so a chip's
    // index is also its row's index, which the lookup of the picked row below relies on.
    if (r->id == current && !on) on = names.size();
    names.push_back(r->name);
  }
  std::vector<ui::Rect> rects;
  const widgets::ChipPick pick =
      widgets::chip_list(ctx, {names, on, chip_text_width(), deletable, std::nullopt, &rects});
  std::vector<std::string> marks;
  for (const std::string& n : names) marks.push_back("voice " + n);
  panels::mark_options(view, marks, rects);
  // Written even when nothing was requested, so the caller's value is this frame's.
  if (delete_requested) *delete_requested = pick.delete_requested;
  if (pick.selected) return rows[*pick.selected]->id;
  return std::nullopt;
}

// The user's recorded voices under "Yours", with a delete box each and the question that
// confirms a deletion; the oldest is current for the bare "my_voice".
std::optional<std::string> recorded_voices(ui::Context& ctx, const editor::EditorView& view, std::string_view current) {
  const std::vector<vl_services::my_voice::MyVoice> voices = vl_services::my_voice::list_voices();
  if (voices.empty()) return std::nullopt;
  std::vector<VoiceRow> rows;
  for (const auto& v : voices) rows.push_back({v.id, v.name, false});
  // Pointers are taken only once `rows` is complete, because a growing vector may move its
  // elements.
  std::vector<const VoiceRow*> refs;
  for (const VoiceRow& r : rows) refs.push_back(&r);
  // The bare id is not a row's own id, so the first row stands in for it.
  const std::string highlighted = current == vl_services::my_voice::kOldestVoiceId ? rows.front().id : std::string(current);
  std::optional<std::size_t> deleting;
  std::optional<std::string> out = group_chips(ctx, view, "Yours", refs, highlighted, true, &deleting);
  if (deleting) panels::ask_voice_delete(ctx, rows[*deleting].id);
  // A failed deletion's text stays under the list until the next answer replaces it.
  ui::WidgetMemory& memory = ctx.widget_memory();
  // Unlike the side's key, this one depends on the ID stack, so the id that voice_list pushes
  // keeps the messages of different lists apart.
  const std::uint32_t key = ImGui::GetID("##voice-delete-message");
  const std::string* kept = memory.text(key);
  std::optional<std::string> message = kept ? std::optional<std::string>(*kept) : std::nullopt;
  panels::confirm_voice_delete(ctx, voices, message);
  if (message) {
    memory.set_text(key, *message);
    widgets::hint_label(ctx, *message);
  } else {
    memory.forget_text(key);
  }
  return out;
}

}  // namespace

// Falls back from the language's first voice to the catalogue's first, then to the default
// narration voice, so an id comes back even from an empty catalogue.
std::string first_online_voice(const std::optional<std::string>& language) {
  const std::vector<const vl_tts::Voice*> voices = vl_tts::voices::for_language(language);
  if (!voices.empty()) return voices.front()->id;
  const auto all = vl_tts::voices::all();
  return all.empty() ? std::string(kDefaultNarrationVoice) : all.front().id;
}

std::optional<std::string> voice_list(ui::Context& ctx, const editor::EditorView& view, const VoiceListCall& call) {
  // Both ends are passed because a string_view need not end in a null character.
  ImGui::PushID(call.id_source.data(), call.id_source.data() + call.id_source.size());
  ui::WidgetMemory& memory = ctx.widget_memory();
  const std::uint32_t key = side_key(call.id_source);
  bool online = vl_tts::voices::find(call.current) != nullptr;
  // The remembered side counts only while the voice current at the time is still current. After
  // "1my_voice" is stored, the online side shows as long as the current voice is "my_voice"; with
  // another voice, the side follows from whether the catalogue has it. The empty check comes first
  // because front() needs a character.
  if (const std::string* kept = memory.text(key); kept && !kept->empty() && kept->substr(1) == call.current)
    online = kept->front() == '1';

  std::optional<std::string> out;
  if (const auto side = panels::choice(ctx, view, online ? 1 : 0, kSides)) {
    const bool now_online = *side == 1;
    // Stored with the voice before the switch. If the caller then adopts the voice returned below,
    // this note no longer matches and the new voice decides the side.
    memory.set_text(key, std::string(now_online ? "1" : "0") + std::string(call.current));
    if (call.switch_on_side_change)
      out = now_online ? first_online_voice(call.language) : std::string(kDefaultNarrationVoice);
    // This early return needs its own PopID to balance the push. The new side's chips first appear
    // on the next call.
    ImGui::PopID();
    return out;
  }

  const std::vector<VoiceRow> rows = side_rows(online, call.language);
  for (const bool female : {false, true}) {
    std::vector<const VoiceRow*> group;
    for (const VoiceRow& r : rows)
      if (r.female == female) group.push_back(&r);
    if (group.empty()) continue;
    // `out` is written only on a click, so a later group without one does not erase an earlier
    // pick.
    if (auto picked = group_chips(ctx, view, female ? "Female" : "Male", group, call.current, false)) out = picked;
  }
  if (call.show_recorded && !online)
    if (auto picked = recorded_voices(ctx, view, call.current)) out = picked;
  if (online)
    if (const vl_tts::Voice* studio = vl_tts::voices::elevenlabs_my_voice())
      if (auto picked = yours_heading(ctx, {studio->id, studio->name}, call.current)) out = picked;
  ImGui::PopID();
  return out;
}

// Takes the whole catalogue, with no language filter or side choice. Unlike in voice_list, a group
// without voices still shows its heading.
std::optional<std::string> catalogue_voice_groups(ui::Context& ctx, const editor::EditorView& view,
                                                  std::string_view current) {
  std::vector<VoiceRow> rows;
  for (const vl_tts::Voice& v : vl_tts::voices::all()) rows.push_back({v.id, v.name, v.female});
  std::optional<std::string> out;
  for (const bool female : {false, true}) {
    std::vector<const VoiceRow*> group;
    for (const VoiceRow& r : rows)
      if (r.female == female) group.push_back(&r);
    if (auto picked = group_chips(ctx, view, female ? "Female" : "Male", group, current, false)) out = picked;
  }
  if (const vl_tts::Voice* studio = vl_tts::voices::elevenlabs_my_voice())
    if (auto picked = yours_heading(ctx, {studio->id, studio->name}, current)) out = picked;
  return out;
}

// Compares and returns own.id, while own.label is only shown. The list holds one chip, so any
// selection means this voice.
std::optional<std::string> yours_heading(ui::Context& ctx, const OwnVoice& own, std::string_view current) {
  widgets::space(4);
  widgets::hint_label(ctx, "Yours");
  const std::string labels[] = {own.label};
  const bool on = current == own.id;
  const auto picked = widgets::chip_list(ctx, {labels, on ? std::optional<std::size_t>(0) : std::nullopt,
                                               chip_text_width(), false, std::nullopt, nullptr});
  if (picked.selected) return own.id;
  return std::nullopt;
}

}  // namespace vorelle::panels
