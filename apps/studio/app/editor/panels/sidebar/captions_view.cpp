// The Captions view: where the transcript comes from, its making on this computer, the caption
// style the compositor draws, and the export of the cues as SubRip or WebVTT.

#include "app/editor/editor_view.h"
#include "app/editor/panels/busy_line.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/sidebar/captions_export.h"
#include "app/editor/panels/sidebar/transcription_settings.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "app/editor/panels/sidebar/views.h"
#include "app/jobs/start_job.h"
#include "vl_core/ascii.h"
#include "vl_project/takes.h"
#include "widgets/area.h"
#include "widgets/buttons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace vorelle::sidebar {
namespace {

using vl_project::CaptionsConfig;

// ---- where the transcript comes from ----

bool captions_recorded_microphone(const editor::EditorView& view) {
  const auto& recording = view.session.package.recording;
  // A project without a recording may still have voice-overs, which caption_source looks at
  // separately.
  if (!recording) return false;
  // A microphone recorder without sessions holds no sound to transcribe and does not count.
  return std::any_of(recording->recorders.begin(), recording->recorders.end(),
                     [](const auto& r) { return r.type == "microphone" && !r.sessions.empty(); });
}

// Nothing to transcribe; only narration read from scripts, whose words come with the script;
// or speech to transcribe.
enum class CaptionSource { None, NarrationOnly, Speech };

// Decides which of the view's blocks appear. A recorded microphone settles it at once; otherwise
// the voice-overs of all scenes are weighed together. One narrated take plus one recorded take
// gives Speech, because a single take without a Kokoro voice is enough to need transcribing.
CaptionSource caption_source(const editor::EditorView& view) {
  if (captions_recorded_microphone(view)) return CaptionSource::Speech;
  bool any = false, only_narration = true;
  for (const vl_project::Scene& scene : view.project().scenes)
    for (const vl_project::VoiceOver& take : scene.voice_overs) {
      any = true;
      only_narration = only_narration && vl_project::kokoro_voice_id(take).has_value();
    }
  // Has to come before the narration test: with no takes at all only_narration is still true, and
  // an empty project would pass for a narrated one.
  if (!any) return CaptionSource::None;
  return only_narration ? CaptionSource::NarrationOnly : CaptionSource::Speech;
}

// A transcript counts as present once it has at least one page. This also decides between
// generating and re-generating.
bool captions_transcript_present(const editor::EditorView& view) { return !view.session.captions.pages.empty(); }

// This condition and the two after it each test for a different CaptionSource, so exactly one of
// the two hints and the transcription block is shown.
bool captions_no_source(const Config&, const editor::EditorView& view) {
  return caption_source(view) == CaptionSource::None;
}
bool captions_narration_only(const Config&, const editor::EditorView& view) {
  return caption_source(view) == CaptionSource::NarrationOnly;
}
bool captions_transcribable(const Config&, const editor::EditorView& view) {
  return caption_source(view) == CaptionSource::Speech;
}
// The style rows and the export need words to show.
bool captions_styled(const Config&, const editor::EditorView& view) {
  // Pages alone are not enough: if the last voice-over is removed while its pages remain, the
  // style rows and the export disappear.
  return caption_source(view) != CaptionSource::None && captions_transcript_present(view);
}
// Only the exact text "highlight" selects that style; an unset or unknown one is treated as boxed.
bool captions_is_highlight(const Config& c) { return c.captions.vl_style == "highlight"; }
// Boxed and highlight rows split the styled case between them, so the background colours and the
// highlight colours are never offered together.
bool captions_boxed_rows(const Config& c, const editor::EditorView& view) {
  return captions_styled(c, view) && !captions_is_highlight(c);
}
bool captions_highlight_rows(const Config& c, const editor::EditorView& view) {
  return captions_styled(c, view) && captions_is_highlight(c);
}
// How a line grows is offered only while words appear one at a time; the stored choice is kept
// when the row is hidden.
bool captions_growth_rows(const Config& c, const editor::EditorView& view) {
  return captions_styled(c, view) && c.captions.words_reveal == "word-by-word";
}

// ---- the transcription ----

std::string captions_words_line(std::uint64_t words) {
  if (words == 0) return "No speech was found in the microphone recording or voice-overs.";
  return "Transcribed " + std::to_string(words) + " words.";
}

// The outcome is either a word count or an error text. Anything that is not a count is read as a
// string, and std::get would throw on a third alternative, so extending JobOutcome means extending
// this function too.
void captions_result_line(ui::Context& ctx, const jobs::JobOutcome& outcome) {
  if (const auto* words = std::get_if<std::uint64_t>(&outcome)) {
    widgets::hint_label(ctx, captions_words_line(*words));
    return;
  }
  const std::string& error = std::get<std::string>(outcome);
  // Cancelling arrives through the same channel as a failure and is told apart by this exact text.
  // If the job worded it differently, a cancelled run would be shown as a failed one.
  if (error == "cancelled") widgets::hint_label(ctx, "Cancelled.");
  else panels::danger_label("Transcription failed: " + error);
}

// Saved first, and started once the save is written, so the job reads the takes and sessions
// the project names now.
void captions_start_transcription(const editor::EditorView& view, jobs::TranscribeJob& job) {
  // With an error code, exists() reports trouble by returning false and does not throw. A project
  // folder that is missing or cannot be examined skips the save.
  std::error_code ec;
  if (view.actions.has_unsaved_changes() && std::filesystem::exists(view.project_dir, ec)) view.actions.save(true);
  // Reached whether or not a save was requested, so a project without unsaved changes starts its
  // job as well.
  jobs::start_after_save(job, view.project_dir);
}

// Draws one of two states under the shared settings. While the job runs there are its progress and
// a Cancel button; otherwise there are the start button and the last result. A click on start is
// handled at the very end, after everything has been drawn.
void captions_transcription_block(ui::Context& ctx, const editor::EditorView& view) {
  widgets::hint_label(ctx, "Transcribed on this computer with Whisper. The model is downloaded once.");
  widgets::space(4);
  // Kept in the panel's memory and not in a local, because the job has to outlive the frame that
  // started it.
  jobs::TranscribeJob& job = view.panel_memory.get<jobs::TranscribeJob>();
  transcription_settings(ctx, view, job);
  widgets::space(8);
  if (job.running()) {
    panels::busy_line(vl_transcribe::transcription_status_text(job.progress), ctx);
    const ui::Response cancel = widgets::secondary_button(ctx, "Cancel");
    view.controls["inspector Cancel"] = cancel.rect;
    // The job notices the request, stops and reports "cancelled" by itself.
    if (cancel.clicked) jobs::cancel_job(job);
    // Leaving here keeps the start button off the screen during a run, so this view cannot start a
    // second one on top of it.
    return;
  }
  const bool present = captions_transcript_present(view);
  const std::string_view label = present ? "Re-generate transcript" : "Generate transcript";
  const ui::Response start = widgets::primary_button(ctx, label);
  // The key follows the label, so the same button is recorded as "inspector Generate transcript"
  // or "inspector Re-generate transcript", depending on whether pages exist.
  view.controls["inspector " + std::string(label)] = start.rect;
  if (present) widgets::hint_label(ctx, "Re-generating replaces the current transcript.");
  // Absent until a job has left a result, and it may say that no speech was found, which is a
  // success with a count of 0.
  if (job.result) captions_result_line(ctx, *job.result);
  if (start.clicked) captions_start_transcription(view, job);
}

// ---- the style ----

// An option list over one text of the configuration: the option whose value the text is, else
// the first.
template <std::size_t N>
std::size_t captions_option_of(const std::array<std::string_view, N>& values, std::string_view stored) {
  // With the font values, "serif" gives 2, and a text not in the list gives 0. The match is exact,
  // including case.
  const auto it = std::find(values.begin(), values.end(), stored);
  return it == values.end() ? 0 : static_cast<std::size_t>(it - values.begin());
}

// Paired by position with kCaptionFontLabels, so "heavy" is what the user sees as "Bold". The
// value lists below are paired with their label lists in the same way, and reordering one without
// the other would store the wrong setting.
constexpr std::array<std::string_view, 4> kCaptionFontValues = {"sans-serif", "heavy", "serif", "mono"};
constexpr std::array<std::string_view, 4> kCaptionHighlightColors = {"#fa4a32", "#ffd60a", "#32d74b", "#0a84ff"};
constexpr std::array<std::string_view, 2> kCaptionRevealValues = {"line-by-line", "word-by-word"};
// In label order these are "Full line", "Expanding" and "Centered".
constexpr std::array<std::string_view, 3> kCaptionGrowthValues = {"entire-line", "left-anchored", "centered"};
constexpr std::array<std::string_view, 3> kCaptionEntranceValues = {"appear", "fade-in", "slide-in"};
// Vertical positions as fractions, with 0 for Top and 1 for Bottom.
constexpr std::array<double, 3> kCaptionPositionYs = {0.0, 0.5, 1.0};
constexpr double kCaptionPositionSnap = 0.01;

// The field and the list are both template arguments, which gives the table a plain function per
// setting. `Values` is taken by reference, so it must be an object with static storage, as the
// lists above are.
template <std::string CaptionsConfig::*Field, const auto& Values>
std::optional<std::size_t> captions_text_option(const Config& c) {
  return captions_option_of(Values, c.captions.*Field);
}
template <std::string CaptionsConfig::*Field, const auto& Values>
void captions_choose_text(Config& c, std::size_t i) {
  // The index is not checked, so a choice row must not have more labels than `Values` has entries.
  c.captions.*Field = std::string(Values[i]);
}
// A choice row over one text key, its labels in the order of `Values`.
template <std::string CaptionsConfig::*Field, const auto& Values>
ChoiceSpec captions_text_choice(std::span<const std::string> labels) {
  // The reader and the setter are made from the same field and list, so they cannot disagree. The
  // labels are held as a span, so the array behind them must outlive the ChoiceSpec.
  return {labels, captions_text_option<Field, Values>, captions_choose_text<Field, Values>};
}

const std::string kCaptionStyleLabels[] = {"Boxed", "Highlight"};
// Choosing a style rewrites several settings in one edit, and the two directions are not mirror
// images: Highlight sets a whole look, while Boxed takes back only part of it.
const ChoiceSpec kCaptionStyle{
    kCaptionStyleLabels, [](const Config& c) -> std::optional<std::size_t> { return captions_is_highlight(c) ? 1 : 0; },
    [](Config& c, std::size_t i) {
      CaptionsConfig& k = c.captions;
      if (i == 1) {
        // The highlight look: heavy white words, centred, a line at a time.
        k.vl_style = "highlight";
        // Whatever font was chosen before is overwritten and not remembered: a project in "serif"
        // that goes to Highlight and back to Boxed ends up in "sans-serif".
        k.font = "heavy";
        k.color = "#ffffff";
        k.position01 = {0.5, 0.5};
        k.words_reveal = "line-by-line";
      } else {
        // Boxed is stored as no style at all. The colour, position and word reveal set by
        // Highlight stay as they are.
        k.vl_style.reset();
        // Only the heavy font is replaced, so a serif or mono font picked while in Highlight
        // survives the switch.
        if (k.font == "heavy") k.font = "sans-serif";
      }
    }};

const std::string kCaptionFontLabels[] = {"Sans", "Bold", "Serif", "Mono"};
const ChoiceSpec kCaptionFont =
    captions_text_choice<&CaptionsConfig::font, kCaptionFontValues>(kCaptionFontLabels);

const std::string kCaptionColorLabels[] = {"Light", "Dark"};
const ChoiceSpec kCaptionColor{
    kCaptionColorLabels,
    [](const Config& c) -> std::optional<std::size_t> {
      // Any text colour other than black, including one the row does not offer, is shown as
      // "Light".
      return vl::equal_ignoring_ascii_case(c.captions.color, "#000000") ? 1 : 0;
    },
    [](Config& c, std::size_t i) {
      // Text and background are written as an opposite pair. Changing one alone could leave white
      // words on a white box.
      c.captions.color = i == 1 ? "#000000" : "#ffffff";
      c.captions.background_color = i == 1 ? "#ffffff" : "#000000";
    }};

const std::string kCaptionHighlightLabels[] = {"Red", "Yellow", "Green", "Blue"};
const ChoiceSpec kCaptionHighlight{
    kCaptionHighlightLabels,
    [](const Config& c) -> std::optional<std::size_t> {
      // A colour outside the list is marked as "Red", the first option. Hex digits are compared
      // exactly, so "#FFD60A" in capitals is not recognised as yellow.
      return captions_option_of(kCaptionHighlightColors, c.captions.vl_highlight_color.value_or(""));
    },
    [](Config& c, std::size_t i) { c.captions.vl_highlight_color = std::string(kCaptionHighlightColors[i]); }};

const std::string kCaptionHighlightAsLabels[] = {"Text", "Box"};
// Comparing the optional with true makes unset and false read alike, as "Text". Choosing "Text"
// removes the value, so false is never written from here.
const ChoiceSpec kCaptionHighlightAs{
    kCaptionHighlightAsLabels,
    [](const Config& c) -> std::optional<std::size_t> { return c.captions.vl_highlight_box == true ? 1 : 0; },
    [](Config& c, std::size_t i) {
      if (i == 1) c.captions.vl_highlight_box = true;
      else c.captions.vl_highlight_box.reset();
    }};

const std::string kCaptionPositionLabels[] = {"Top", "Center", "Bottom"};
// Marks a position from its height alone, but choosing one also puts the captions back in the
// horizontal middle at 0.5.
const ChoiceSpec kCaptionPosition{
    kCaptionPositionLabels,
    [](const Config& c) -> std::optional<std::size_t> {
      // A height of 0.505 is within 0.01 of the middle and shows as "Center". One of 0.3 is near
      // neither tested value and falls through to "Bottom", though the stored number stays until
      // an option is picked.
      const double y = c.captions.position01.y;
      if (std::abs(y - kCaptionPositionYs[0]) < kCaptionPositionSnap) return 0;
      if (std::abs(y - kCaptionPositionYs[1]) < kCaptionPositionSnap) return 1;
      return 2;
    },
    [](Config& c, std::size_t i) { c.captions.position01 = {0.5, kCaptionPositionYs[i]}; }};

const std::string kCaptionRevealLabels[] = {"Line by line", "Word by word"};
// Choosing "Word by word" here is what brings up the "Line growth" rows, through
// captions_growth_rows.
const ChoiceSpec kCaptionReveal =
    captions_text_choice<&CaptionsConfig::words_reveal, kCaptionRevealValues>(kCaptionRevealLabels);

const std::string kCaptionGrowthLabels[] = {"Full line", "Expanding", "Centered"};
const ChoiceSpec kCaptionGrowth =
    captions_text_choice<&CaptionsConfig::line_growth, kCaptionGrowthValues>(kCaptionGrowthLabels);

const std::string kCaptionEntranceLabels[] = {"Appear", "Fade in", "Slide in"};
const ChoiceSpec kCaptionEntrance =
    captions_text_choice<&CaptionsConfig::word_entrance, kCaptionEntranceValues>(kCaptionEntranceLabels);

// A spacer as a row of its own, so it can share the condition of the style rows and leave no gap
// when they are hidden.
void captions_style_space(ui::Context&, const editor::EditorView&) { widgets::space(8); }

// The row is shown only under captions_styled, so an export started here has at least one caption
// page to write.
void captions_export_row(ui::Context& ctx, const editor::EditorView& view) {
  widgets::space(10);
  const ui::Response r = widgets::secondary_button(ctx, "Export captions (.srt / .vtt)…");
  view.controls["inspector Export captions"] = r.rect;
  if (r.clicked) export_captions(view);
}

// Top to bottom: the source of the words, the style, then the export. A title and its control are
// separate rows and must carry the same condition, or a heading would be left standing over
// nothing. Several titles repeat their control's label, and the two long hints have short ids of
// their own.
const Control kCaptionsRows[] = {
    {.row = Row::Title, .label = "Captions"},
    {.row = Row::Hint, .label = "No microphone recorded. Record a voice-over to caption it.", .shown = captions_no_source,
     .id = "no source hint"},
    {.row = Row::Hint,
     .label = "The captions come from the narration script, so there is nothing to transcribe. Record a voice-over or "
              "a microphone to transcribe it with Whisper.",
     .shown = captions_narration_only, .id = "narration hint"},
    {.row = Row::Custom, .label = "transcription", .shown = captions_transcribable, .custom = captions_transcription_block},
    {.row = Row::Custom, .label = "style space", .shown = captions_styled, .custom = captions_style_space},
    {.row = Row::Title, .label = "Style", .shown = captions_styled},
    {.row = Row::Choice, .label = "Style", .choice = &kCaptionStyle, .pattern = Pattern::Discrete, .shown = captions_styled},
    {.row = Row::Switch, .label = "Show captions", .flag = [](const Config& c) { return c.captions.enable_transcript; },
     .set_flag = [](Config& c, bool v) { c.captions.enable_transcript = v; }, .pattern = Pattern::Discrete,
     .shown = captions_styled},
    {.row = Row::Switch, .label = "Sound labels", .subtitle = "Show labels such as [music].",
     .flag = [](const Config& c) { return c.captions.show_sound_labels; },
     .set_flag = [](Config& c, bool v) { c.captions.show_sound_labels = v; }, .pattern = Pattern::Discrete,
     .shown = captions_styled},
    {.row = Row::Slider, .label = "Caption size", .min = 0.05, .max = 0.125, .reset = 0.05,
     .number = [](const Config& c) { return c.captions.size_ratio; },
     .set_number = [](Config& c, double v) { c.captions.size_ratio = v; }, .pattern = Pattern::Live,
     .shown = captions_styled},
    {.row = Row::Title, .label = "Font style", .shown = captions_styled},
    {.row = Row::Choice, .label = "Font style", .choice = &kCaptionFont, .pattern = Pattern::Discrete, .shown = captions_styled},
    {.row = Row::Title, .label = "Color", .shown = captions_boxed_rows},
    {.row = Row::Choice, .label = "Color", .choice = &kCaptionColor, .pattern = Pattern::Discrete, .shown = captions_boxed_rows},
    {.row = Row::Title, .label = "Highlight", .shown = captions_highlight_rows},
    {.row = Row::Choice, .label = "Highlight", .choice = &kCaptionHighlight, .pattern = Pattern::Discrete,
     .shown = captions_highlight_rows},
    {.row = Row::Title, .label = "Highlight as", .shown = captions_highlight_rows},
    {.row = Row::Choice, .label = "Highlight as", .choice = &kCaptionHighlightAs, .pattern = Pattern::Discrete,
     .shown = captions_highlight_rows},
    {.row = Row::Title, .label = "Position", .shown = captions_styled},
    {.row = Row::Choice, .label = "Position", .choice = &kCaptionPosition, .pattern = Pattern::Discrete, .shown = captions_styled},
    {.row = Row::Title, .label = "Word reveal", .shown = captions_styled},
    {.row = Row::Choice, .label = "Word reveal", .choice = &kCaptionReveal, .pattern = Pattern::Discrete,
     .shown = captions_styled},
    {.row = Row::Title, .label = "Line growth", .shown = captions_growth_rows},
    {.row = Row::Choice, .label = "Line growth", .choice = &kCaptionGrowth, .pattern = Pattern::Discrete,
     .shown = captions_growth_rows},
    {.row = Row::Title, .label = "Word animation", .shown = captions_styled},
    {.row = Row::Choice, .label = "Word animation", .choice = &kCaptionEntrance, .pattern = Pattern::Discrete,
     .shown = captions_styled},
    {.row = Row::Custom, .label = "Export captions", .shown = captions_styled, .custom = captions_export_row},
};

}  // namespace

// Hands out the same table that captions_section draws, so the two cannot list different rows.
std::span<const Control> captions_rows() { return kCaptionsRows; }

void captions_section(ui::Context& ctx, const editor::EditorView& view) { draw_view(ctx, view, kCaptionsRows); }

}  // namespace vorelle::sidebar
