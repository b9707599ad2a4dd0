/*
 * Gathers what a turn needs from the editor at its start, as text for the model and as a
 * ToolContext for the tools. The text is built from separate sentences that editor_context joins,
 * so each one has to bring its own spaces and full stop. Names shown to the user are looked up
 * from stored ids, and an id that no table knows is passed on as it is.
 */
#include "app/editor/panels/agent/turn_context.h"

#include "app/editor/editor_view.h"
#include "app/editor/screen.h"
#include "vl_agent/call_context.h"
#include "vl_agent/services_host.h"
#include "vl_project/takes.h"
#include "vl_services/host/host_inputs.h"
#include "vl_services/my_voice.h"
#include "vl_tts/kokoro_files.h"
#include "vl_tts/preview.h"
#include "vl_tts/voices.h"

#include <cmath>
#include <cstdio>

namespace vorelle::agent {
namespace {

// The selected item as the model names it; a clip wins over what an audio clip keeps beside it.
std::string selected_text(const editor::EditorView& view) {
  const editor::Selection& s = view.document.selection;
  const auto& segments = view.session.segments;
  // The index is checked against the current segments; one past the end falls through to the other
  // kinds and at last to "nothing". The number given is the segment's slice_index, not its
  // position in the list.
  if (const auto clip = s.clip(); clip && *clip < segments.size()) {
    const auto& seg = segments[*clip];
    return "clip " + std::to_string(seg.slice_index) + " (" + clock_text(seg.output_start_ms) + " \u2013 " +
           clock_text(seg.output_end_ms) + ")";
  }
  if (const auto id = s.zoom()) return "zoom " + *id;
  if (const auto id = s.mask()) return "mask " + *id;
  if (const auto id = s.voice_over()) return "voice-over " + *id;
  if (const auto id = s.audio_clip()) return "audio clip " + *id;
  if (const auto id = s.music()) return "audio clip " + *id;
  return "nothing";
}

bool is_my_voice(std::string_view voice) { return voice == "my_voice" || voice.starts_with("my_voice:"); }

// The user's own voices are tried first, then the local Kokoro voices, then the listed ones.
std::string narrator_name(const std::string& voice) {
  if (is_my_voice(voice)) return vl_services::my_voice::voice_name(voice);
  if (const auto* local = vl_tts::kokoro_voice(voice)) return std::string(local->name);
  if (const auto* listed = vl_tts::voices::find(voice)) return listed->name;
  return voice;
}

// The voice's own language, else the project's; a two-letter code the speech table knows by
// its English name.
std::string narration_language_name(const vl_project::Project& project, const std::string& voice) {
  // Both lookups can come up empty: a voice that is not listed, or is listed without a language,
  // takes the project's setting, and with no setting either the answer is English.
  const auto* listed = vl_tts::voices::find(voice);
  const std::optional<std::string> code = listed && listed->language
                                              ? listed->language
                                              : vl_project::narration_language(project.config.audio);
  if (!code) return "English";
  if (const auto* row = vl_tts::preview_sentence(*code)) return std::string(row->name);
  return *code;
}

}  // namespace

std::string clock_text(double ms) {
  const std::string t = editor::transport_time(ms);  // minutes of one digit or more
  // A colon at index 1 means one digit of minutes: "1:15.50" becomes "01:15.50", while "12:05.00"
  // has it at index 2 and stays.
  return t.find(':') == 1 ? "0" + t : t;
}

std::string playhead_sentence(double playhead_ms, double timeline_ms) {
  char rounded[64];
  // Rounded first because "%.0f" alone takes halves to the even number: 2.5 would print as 2, and
  // here prints as 3.
  std::snprintf(rounded, sizeof rounded, "%.0f", std::round(playhead_ms));
  return "Playhead at " + clock_text(playhead_ms) + " (" + rounded + " ms) of " + clock_text(timeline_ms) + ".";
}

// Begins with a space because editor_context appends it straight after a full stop. With no voice
// set, or an empty one, it adds nothing, not even that space.
std::string narration_sentence(const vl_project::Project& project) {
  const auto& voice = project.config.audio.vl_narration_voice;
  if (!voice || voice->empty()) return {};
  const std::string language = narration_language_name(project, *voice);
  return " Narration panel narrator: " + narrator_name(*voice) + " (" + *voice + "), narrating in " + language +
         "; add_narration uses it when no voice is given. Write narration text in " + language + ".";
}

std::string editor_context(const editor::EditorView& view) {
  return playhead_sentence(view.playhead, view.actions.timeline_end()) + " Selected: " + selected_text(view) + "." +
         narration_sentence(view.project());
}

// The project and the answer snapshots are cloned into the context, so the turn is given them as
// they stood at this call.
vl_agent::tools::ToolContext tool_context(const editor::EditorView& view,
                                          const std::vector<vl_project::Project>& answer_snapshots,
                                          std::function<void()> repaint) {
  const vl_session::EditSession& session = view.session;
  vl_agent::tools::ToolContext context = vl_agent::tools::call_context(session.package, session.media, &session.input);
  context.project = view.project().clone();
  for (const auto& p : answer_snapshots) context.answer_snapshots.push_back(p.clone());
  // The size is asked for at the playhead, so moving the playhead before a turn can change what
  // the tools are told.
  const auto [width, height] = session.source_size_at(view.playhead);
  context.recording_size = {double(width), double(height)};
  context.host = vl_services::host::ServicesHost::create(vl_services::host::host_inputs(session),
                                                         [repaint = std::move(repaint)](float) {
                                                           // The float handed to the callback is ignored, as
                                                           // any call just means a new frame. The test is
                                                           // needed because calling an empty std::function
                                                           // throws.
                                                           if (repaint) repaint();
                                                         });
  return context;
}

}  // namespace vorelle::agent
