/*
 * Draws the voice recording form once a frame and carries out the clicks in it. record_panel reads
 * the clock once, lets keep_streams settle the open streams and the level history, then draws
 * three steps in order; the total of chosen milliseconds that step two returns decides whether
 * step three may start the job. What outlives a frame sits in the SampleRecorder: a present take
 * means recording, and without one a meter listens instead. The functions after the unnamed
 * namespace turn lists, totals and peaks into rows, texts and numbers, so the drawing code and its
 * hints share the same limits.
 */
#include "app/editor/panels/sidebar/my_voice_form.h"

#include "app/editor/panels/status_rows.h"
#include "app/jobs/interface_wake.h"
#include "app/jobs/make_voice_job.h"
#include "ui/popup_menu.h"
#include "ui/right_to_left.h"
#include "vl_capture/sources.h"
#include "vl_project/single_name.h"
#include "vl_project/takes.h"
#include "vl_services/my_voice.h"
#include "vl_session/assets/track_names.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/check_rows.h"
#include "widgets/progress.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <thread>

namespace vorelle::sidebar {
namespace {

namespace role = widgets::theme::role;
using std::chrono::milliseconds;

constexpr const char* kSampleScript =
    "Hi, this is me recording a sample of my own voice. I'm reading at my normal pace, the way I would explain "
    "something to a friend. Today I'll walk you through a quick demo: first we open the project, then we trim the "
    "start, and export it in about two minutes. Does that sound simple? It is. Numbers like 3, 25 and 1,000 should "
    "sound natural too.";
// One level is stored per 50 ms at most, so the bars move at the same pace on fast and slow
// screens. With 14 bars the meter shows about the last 0.7 seconds.
constexpr auto kHistoryStep = milliseconds(50);
constexpr auto kQuietFor = milliseconds(2000);
constexpr auto kLoudFor = milliseconds(1500);
constexpr std::uint32_t kVoicedWindowsWanted = 4;
constexpr std::size_t kBars = 14;

// A label of `size` points in `color`, wrapped to the available width.
std::string fitted(std::string_view text, float size, float room) {
  ui::Painter& pt = widgets::painter();
  return widgets::fit_label(text, room, [&](std::string_view s) { return pt.measure_text(size, s).x; }).text;
}

struct Warnings {
  bool quiet = false, loud = false;
};

// Both warnings come from the running take, so the idle meter never raises them. Quiet needs more
// than 2 seconds of take and fewer than 4 voiced windows, which leaves the user time to begin.
// Loud holds for 1.5 seconds after the last clip, long enough to read after a single peak. Both
// can be true at once; step_one then shows the loud one.
Warnings take_warnings(const panels::SampleRecorder& form, panels::Instant now) {
  Warnings w;
  if (!form.take) return w;
  w.quiet = now - form.take->started_at > kQuietFor && form.take->voiced_windows() < kVoicedWindowsWanted;
  const auto clip = form.take->last_clip_at();
  w.loud = clip && now - *clip < kLoudFor;
  return w;
}

// Steps 3 to 6 of a frame: the minute's limit, the meter on the wanted device, the level history.
void keep_streams(const editor::EditorView& view, panels::SampleRecorder& form, panels::Instant now) {
  // The limit is checked once per drawn frame, so a take can run past 60 seconds by the time
  // between two frames. It comes before the meter's test, so a take that ends here can hand over
  // to the meter in the same frame.
  if (form.take && now - form.take->started_at >= milliseconds(static_cast<long>(kLongestSampleMs))) form.stop_and_save();
  if (!form.take) {
    const auto& mic = view.actions.voice_microphone();
    const std::string wanted = mic ? mic->id : "default";
    // The meter remembers the device id it was opened for, so choosing another microphone reopens
    // it on the next frame. The old one is reset first, so that two input streams are not held at
    // once.
    if (!form.meter || form.meter->key != wanted) {
      form.meter.reset();
      form.meter = panels::open_input_stream(wanted, view.actions.microphone_host());
    }
  }
  // The level is a single number that the audio side overwrites, and no other data is read on the
  // strength of it, so relaxed loads are enough. With neither a take nor a meter the bars sink to
  // zero.
  const float peak = form.take ? form.take->input_level->load(std::memory_order_relaxed)
                     : form.meter ? form.meter->level->load(std::memory_order_relaxed)
                                  : 0.0f;
  // The time is set to now and not moved on by 50 ms, so a late frame adds one level and does not
  // fill the gap with copies. The oldest levels drop off the front.
  if (!form.last_sample_at || now - *form.last_sample_at >= kHistoryStep) {
    form.level_history.push_back(meter_level(peak));
    while (form.level_history.size() > panels::kLevelHistory) form.level_history.pop_front();
    form.last_sample_at = now;
  }
}

// The meter is dropped before the capture starts, so the two do not hold the microphone together.
// On failure the take stays empty, the reason shows under the meter row, and keep_streams opens a
// meter again on the next frame.
void start_take(const editor::EditorView& view, panels::SampleRecorder& form) {
  const std::optional<vl_capture::AudioDevice> mic = view.actions.voice_microphone();
  std::string name = view.actions.voice_microphone_name();
  form.meter.reset();
  form.step1_message.reset();
  auto started = panels::start_capture(0, mic, std::move(name), view.actions.microphone_host(), view.clock);
  if (!started) form.step1_message = "Could not start the microphone: " + started.error();
  else form.take = std::move(*started);
}

// The 42-point meter row with the pulsing dot, the timer, the bars and Record / Stop.
void meter_row(ui::Context& ctx, const editor::EditorView& view, panels::SampleRecorder& form, bool job_running, Warnings w,
               double elapsed_ms) {
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const ui::Rect row{{origin.x, origin.y}, {origin.x + width, origin.y + 42}};
  const float mid = row.center().y;
  pt.fill_rect(row, 2, p.colors[role::WindowBg]);
  pt.stroke_rect(row, 2, p.colors[w.loud || w.quiet ? role::Danger : role::Border], 1, ui::StrokeAt::Inside);
  float x = row.min.x + 12;
  if (form.take) {
    // The factor swings between 1.0 and 0.55 once a second: 1.0 at 0 ms, 0.55 at 500 ms, so a
    // channel of 200 falls to 110. Colour and alpha are scaled alike.
    const double f = 0.55 + 0.45 * (0.5 + 0.5 * std::cos(2 * std::numbers::pi * elapsed_ms / 1000));
    ui::Rgba dot = p.colors[role::Danger];
    for (std::uint8_t* c : {&dot.r, &dot.g, &dot.b, &dot.a}) *c = static_cast<std::uint8_t>(std::min(255.0, std::round(*c * f)));
    pt.fill_circle({x + 5, mid}, 5, dot);
    // Whole seconds, cut and not rounded: 75,400 ms gives 75 and shows as "1:15".
    const auto seconds = static_cast<long>(elapsed_ms / 1000);
    char timer[32];
    std::snprintf(timer, sizeof timer, "%ld:%02ld", seconds / 60, seconds % 60);
    const ui::Vec2 ts = pt.measure_text(12.5f, timer);
    pt.text({x + 15, mid - ts.y / 2}, 12.5f, p.colors[role::Text], timer);
    // A fixed width for the dot and the timer, so the bars do not shift sideways as the digits
    // change.
    x += 58;
  }
  const ui::Rect button{{row.max.x - 88, mid - 16}, {row.max.x - 4, mid + 16}};
  const float step = (button.min.x - 12 - x) / kBars;
  const float bar_w = std::max(0.6f * step, 2.0f);
  const std::size_t shown = std::min(kBars, form.level_history.size());
  // The newest level is the rightmost bar, and a short history is padded on the left. With 5
  // levels stored, bars 0 to 8 are empty and bar 9 takes the oldest of the five.
  for (std::size_t i = 0; i < kBars; ++i) {
    const std::size_t missing = kBars - shown;
    const float v = i < missing ? 0.0f
                                : std::clamp(form.level_history[form.level_history.size() - shown + (i - missing)], 0.0f, 1.0f);
    // A silent bar is still as high as it is wide, so the row never looks blank. Above 0.05, which
    // meter_level gives at -47.5 dB, a bar takes the signal colour.
    const float h = std::max(20 * v, bar_w);
    const float cx = x + (float(i) + 0.5f) * step;
    const ui::Rgba color = v > 0.05f ? p.colors[w.loud ? role::Danger : role::Success] : p.colors[role::Border];
    pt.fill_rect({{cx - bar_w / 2, mid - h / 2}, {cx + bar_w / 2, mid + h / 2}}, 1, color);
  }
  ImGui::SetCursorScreenPos(ImVec2(button.min.x, button.min.y));
  ImGui::BeginDisabled(job_running);
  // The padding is half of what the label leaves free in the 84 by 32 rectangle, so Record and
  // Stop fill the same place and the button does not change size when a take starts.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2((button.width() - ImGui::CalcTextSize(form.take ? "Stop" : "Record").x) / 2,
                             (button.height() - ImGui::GetFontSize()) / 2));
  const ui::Response r = form.take ? widgets::secondary_button(ctx, "Stop") : widgets::primary_button(ctx, "Record");
  ImGui::PopStyleVar();
  ImGui::EndDisabled();
  view.controls[form.take ? "my voice stop" : "my voice record"] = r.rect;
  // The button was placed by absolute position, so the cursor goes back to the row's corner and an
  // empty item claims the full 42 points. Without it the next widget would start at the wrong
  // height.
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(width, 42));
  // The click is handled after all drawing, because starting or stopping changes form.take, which
  // the whole row is drawn from.
  if (r.clicked && !job_running) {
    if (form.take) form.stop_and_save();
    else start_take(view, form);
  }
}

void step_one(ui::Context& ctx, const editor::EditorView& view, panels::SampleRecorder& form, bool job_running, panels::Instant now) {
  const widgets::theme::Palette p = widgets::palette();
  const Warnings w = take_warnings(form, now);
  const double elapsed_ms =
      form.take ? double(std::chrono::duration_cast<milliseconds>(now - form.take->started_at).count()) : 0;
  // During a take the name is the one the take was started with, so the advice below speaks of the
  // device that is really recording.
  const std::string mic_name = form.take ? form.take->device_label : view.actions.voice_microphone_name();

  panels::step_row(ctx, 1, "Read this aloud");
  {
    ui::Painter& pt = widgets::painter();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The wrap width stays at least 1 in a very narrow panel. The text is measured with the same
    // wrap as it is drawn with, so the box grows to fit it.
    const float wrap = std::max(1.0f, width - 20);
    const ui::Vec2 ts = pt.measure_text(14, kSampleScript, wrap);
    const ui::Rect box{{at.x, at.y}, {at.x + width, at.y + ts.y + 20}};
    pt.fill_rect(box, 2, p.colors[role::WindowBg]);
    pt.stroke_rect(box, 2, p.colors[role::Border], 1, ui::StrokeAt::Inside);
    pt.text({at.x + 10, at.y + 10}, 14, p.colors[role::Text], kSampleScript, std::nullopt, wrap);
    ImGui::Dummy(ImVec2(width, box.height()));
  }
  widgets::space(10);
  // The device cannot be changed during a take or while the job runs.
  microphone_button(ctx, view, !form.take && !job_running);
  widgets::space(8);
  meter_row(ctx, view, form, job_running, w, elapsed_ms);
  widgets::space(6);
  // One line of advice at a time, the most urgent first. The unplugged text is only reached
  // without a take; an error from start_take comes as an extra line below.
  if (w.loud) panels::panel_label(12.5f, p.colors[role::Danger], "Too loud: lower the microphone's input volume, or move back from it.");
  else if (w.quiet) panels::panel_label(12.5f, p.colors[role::Danger], "No sound from " + mic_name + ": is it muted, or used by a call?");
  else if (!form.take && mic_name.find("(unplugged)") != std::string::npos)
    panels::panel_label(12.5f, p.colors[role::Danger], "Nothing is plugged into this microphone. Choose the one you talk into above.");
  else if (form.take) panels::panel_label(12.5f, p.colors[role::MutedText], "Talk normally, then press Stop at the end.");
  else panels::panel_label(12.5f, p.colors[role::MutedText], "The bars should move when you talk.");
  if (form.step1_message) panels::panel_label(12.5f, p.colors[role::Danger], *form.step1_message);
}

bool is_chosen(const panels::SampleRecorder& form, const std::filesystem::path& path) {
  return std::find(form.chosen.begin(), form.chosen.end(), path) != form.chosen.end();
}

// Draws the list of recordings and the noise switch, and returns the length of the ticked rows in
// milliseconds. Ticks and deletions change the form directly; the rows are rebuilt from it in each
// frame.
double step_two(ui::Context& ctx, const editor::EditorView& view, panels::SampleRecorder& form) {
  const widgets::theme::Palette p = widgets::palette();
  const std::vector<FormRow> rows =
      form_rows(form, view.project(), view.project_dir,
                [&](const std::string& file) { return view.playback.clip_duration_ms(file); });
  widgets::space(10);
  panels::step_row(ctx, 2, "Choose recordings");
  if (rows.empty())
    widgets::hint_label(ctx, "Your recordings show here: about 20 seconds of your voice sounds best, 10 seconds is the "
                             "least. You can also drop audio files of your voice on the window.");
  // A click on the bin is only noted here and carried out after the loop, so the list is drawn
  // whole and nothing is removed while it is walked.
  std::optional<std::filesystem::path> thrown;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FormRow& row = rows[i];
    // The index keeps two rows with the same label from sharing a widget id.
    ImGui::PushID(static_cast<int>(i));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The row is filled from the right: the bin, then the length, and the chip gets the room that
    // is left. The bin therefore has to be placed before the length.
    ui::RightToLeft line({{origin.x, origin.y}, {origin.x + width, origin.y + 24}}, ImGui::GetStyle().ItemSpacing.x);
    if (row.disposable && !form.take) {
      line.place(widgets::icon_button_size(13));
      const ui::Response bin = widgets::icon_button(ctx, widgets::Icon::Trash, 13, "Throw this recording away",
                                                    p.colors[role::Danger]);
      view.controls["my voice throw " + row.label] = bin.rect;
      if (bin.clicked) thrown = row.path;
    }
    const std::string length = minutes_seconds(row.duration_ms);
    ui::Painter& pt = widgets::painter();
    const ui::Vec2 ls = pt.measure_text(12.5f, length);
    const ui::Rect at = line.place(ls);
    pt.text(at.min, 12.5f, p.colors[role::MutedText], length);
    const ui::Vec2 chip = widgets::toggle_chip_size(pt.measure_text(13, row.label));
    // A long label may not run into the length, so the chip is held to the free room less 6
    // points, and the clip rectangle cuts off whatever would go beyond it.
    const float chip_w = std::min(chip.x, std::max(0.0f, line.room() - 6));
    const ImVec2 chip_at{origin.x, origin.y + (24 - chip.y) / 2};
    ImGui::SetCursorScreenPos(chip_at);
    bool ticked = is_chosen(form, row.path);
    ImGui::PushClipRect(chip_at, ImVec2(chip_at.x + chip_w, chip_at.y + chip.y), true);
    const ui::Response r = widgets::toggle_chip(ctx, ticked, row.label, widgets::LabelWrap::Truncate, 13);
    ImGui::PopClipRect();
    widgets::hover_text(r, row.label);
    view.controls["my voice row " + row.label] = r.rect;
    // The form keeps paths and not row numbers, so a tick survives when rows come or go between
    // frames.
    if (r.changed) {
      if (ticked) form.chosen.push_back(row.path);
      else std::erase(form.chosen, row.path);
    }
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy(ImVec2(width, 24));
    ImGui::PopID();
  }
  if (thrown) {
    std::erase_if(form.recordings, [&](const panels::SampleRecording& s) { return s.path == *thrown; });
    // The path has to leave the chosen list too, because start_job hands that list to the worker
    // as it stands.
    std::erase(form.chosen, *thrown);
    std::error_code ec;
    std::filesystem::remove(*thrown, ec);  // gone from the lists all the same
  }
  // The rows were built before a deletion, but only paths still chosen are counted, so a row
  // thrown away in this frame no longer adds to the total.
  const double total = chosen_total(rows, form.chosen);
  if (!rows.empty()) {
    widgets::space(4);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The bar is full at 20 seconds and stays full beyond: 15 seconds fill 0.75 of it. It turns to
    // the accent colour from 10 seconds, the least that step three accepts.
    const auto share = float(std::min(total / kBestVoiceMs, 1.0));
    widgets::painter().fill_rect({{at.x, at.y}, {at.x + width, at.y + 6}}, 2, p.colors[role::HoverBg]);
    if (share > 0)
      widgets::painter().fill_rect({{at.x, at.y}, {at.x + width * share, at.y + 6}}, 2,
                                   p.colors[total >= kLeastVoiceMs ? role::Accent : role::FaintText]);
    ImGui::Dummy(ImVec2(width, 6));
    widgets::hint_label(ctx, total_hint(total));
  }
  widgets::space(6);
  // The chip says "reduce" while the form stores "keep", so the value is turned round on the way
  // in and again on the way out.
  bool reduce = !form.keep_noise;
  const ui::Response noise = widgets::toggle_chip(ctx, reduce, "Reduce background noise", widgets::LabelWrap::Wrap, 13);
  widgets::hover_text(noise, "Takes hiss, hum and rumble out of the recordings before your voice is made from them");
  view.controls["my voice noise"] = noise.rect;
  if (noise.changed) form.keep_noise = !reduce;
  return total;
}

// Starts the worker with its own copy of the paths and the name, so later edits in the form do not
// reach a running job. The thread is detached and reports through the channel, whose receiving end
// in form.job marks the job as running. The old stage, progress and message are cleared so the new
// job does not begin with them.
void start_job(panels::SampleRecorder& form) {
  jobs::MakeVoiceRequest request{form.chosen, vl_services::my_voice::default_name(form.name), form.replace_id,
                           !form.keep_noise};
  auto [tx, rx] = jobs::job_channel<jobs::MyVoiceMsg>();
  std::thread(jobs::make_voice_worker, std::move(request), std::move(tx)).detach();
  form.job.emplace(std::move(rx));
  form.job_stage = 0;
  form.job_download.reset();
  form.job_progress.reset();
  form.step3_message.reset();
}

void step_three(ui::Context& ctx, const editor::EditorView& view, panels::SampleRecorder& form, bool job_running, double total) {
  const widgets::theme::Palette p = widgets::palette();
  widgets::space(10);
  panels::step_row(ctx, 3, "Name it and confirm");
  panels::panel_label(13, p.colors[role::MutedText], "Name");
  const ui::Response name = widgets::text_field(ctx, form.name, "My voice");
  view.controls["my voice name"] = name.rect;
  // The name is cut after every frame's typing, so the field never carries a longer one into the
  // next frame or the request.
  form.name = vl_services::my_voice::truncate_name(form.name);
  widgets::space(6);
  const ui::Response consent = widgets::toggle_chip(ctx, form.consent, "This is my own voice", widgets::LabelWrap::Wrap, 13);
  widgets::hover_text(consent, "This is my own voice. I will only use it for my own narration, not to imitate anyone else.");
  view.controls["my voice consent"] = consent.rect;
  widgets::hint_label(ctx, "Your voice is kept on this computer and read by Chatterbox Turbo; it is never uploaded. "
                           "Don't use it to imitate anyone else.");
  widgets::space(8);
  // While the job runs its progress takes the place of the buttons, so neither Make nor Cancel can
  // be clicked.
  if (job_running) {
    panels::model_status(ctx, form);
    return;
  }
  const bool enough = total >= kLeastVoiceMs;
  // Three conditions: no take still running, consent ticked, and at least 10 seconds chosen. The
  // tooltip names the first one that fails, in the order take, length, consent.
  const bool can_make = !form.take && form.consent && enough;
  ImGui::BeginDisabled(!can_make);
  const ui::Response make = widgets::primary_button(ctx, "Make my voice");
  // An inert button explains why; the toolkit reports no hover over a disabled item otherwise.
  const bool hovered_inert = !can_make && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
  ImGui::EndDisabled();
  view.controls["my voice make"] = make.rect;
  if (hovered_inert)
    widgets::tooltip_text(form.take ? "Stop the recording first"
                          : !enough ? "Record at least 10 seconds"
                                    : "Confirm that it is your own voice");
  ImGui::SameLine();
  const ui::Response cancel = widgets::secondary_button(ctx, "Cancel");
  view.controls["my voice cancel"] = cancel.rect;
  // Besides the conditions for the button, an existing job blocks a second start, since start_job
  // would replace its receiver.
  if (make.clicked && can_make && !form.job) start_job(form);
  if (form.step3_message) panels::panel_label(13, p.colors[role::Danger], *form.step3_message);
  const std::string missing = missing_steps(total, form.take.has_value(), form.consent);
  if (!missing.empty()) widgets::hint_label(ctx, missing + " to make your voice.");
  // Cancel comes last, so everything above is still drawn from the state in which the user
  // clicked.
  if (cancel.clicked) form.cancel();
}

}  // namespace

// The form's own recordings go in first, so when a project take has the same path it is the one
// left out and the row keeps its bin.
std::vector<FormRow> form_rows(const panels::SampleRecorder& form, const vl_project::Project& project,
                               const std::filesystem::path& package, const TakeLength& length) {
  std::vector<FormRow> rows;
  for (std::size_t i = 0; i < form.recordings.size(); ++i) {
    const panels::SampleRecording& r = form.recordings[i];
    // The number is the place in the list and is not stored: when the second of three unnamed
    // recordings is thrown away, "Recording 3" becomes "Recording 2". Silent is named before too
    // loud, and a row gets one of the two at most.
    std::string text = r.label.value_or("Recording " + std::to_string(i + 1));
    if (r.silent) text += " \u00b7 silent";
    else if (r.distorted) text += " \u00b7 too loud";
    rows.push_back({r.path, std::move(text), r.duration_ms, true});
  }
  // front() needs at least one scene; without any, the form's recordings are the whole list.
  if (project.scenes.empty()) return rows;
  for (const vl_project::VoiceOver& take : project.scenes.front().voice_overs) {
    if (vl_project::kokoro_voice_id(take)) continue;  // read by a stock voice
    const std::string file = vl_project::original_take_file(take);
    const auto path = vl_project::file_in_folder(package / "voiceovers", file);
    if (!path) continue;
    // Several voice-overs can go back to one original file, which should be offered and counted
    // once.
    if (std::any_of(rows.begin(), rows.end(), [&](const FormRow& r) { return r.path == *path; })) continue;
    // The decoded length is preferred; until there is one, the duration stored with the voice-over
    // stands in.
    rows.push_back({*path, "Voice-over " + vl_session::assets::track_title_of_file(file),
                    length(file).value_or(take.voiceover_duration_ms), false});
  }
  return rows;
}

// Walks the rows and not the chosen paths, so a path without a row adds nothing and a path chosen
// twice counts once.
double chosen_total(const std::vector<FormRow>& rows, const std::vector<std::filesystem::path>& chosen) {
  double total = 0;
  for (const FormRow& r : rows)
    if (std::find(chosen.begin(), chosen.end(), r.path) != chosen.end()) total += r.duration_ms;
  return total;
}

// The seconds are padded to five characters: 5,000 ms gives "0:05.00" and 75,430 ms gives
// "1:15.43". Negative lengths count as 0.
std::string minutes_seconds(double ms) {
  const double seconds = std::max(0.0, ms) / 1000;
  const auto minutes = static_cast<long>(seconds / 60);
  char out[32];
  std::snprintf(out, sizeof out, "%ld:%05.2f", minutes, seconds - 60.0 * double(minutes));
  return out;
}

// The limits belong to the better side: exactly 10 seconds is already enough and exactly 20 is
// plenty. For example 8,000 ms gives "0:08.00 of at least 0:10".
std::string total_hint(double total) {
  if (total <= 0) return "About 20 seconds of your voice sounds best; at least 10 seconds.";
  const std::string t = minutes_seconds(total);
  if (total < kLeastVoiceMs) return t + " of at least 0:10";
  if (total < kBestVoiceMs) return t + ": enough, 20 seconds sounds better";
  return t + ": plenty";
}

// Lists the steps in the order in which the user can do them. The seconds still needed are rounded
// up so the advice is never too low: with 7,400 ms chosen, 2.6 seconds are missing and the text
// asks for 3.
std::string missing_steps(double total, bool recording, bool consent) {
  std::vector<std::string> steps;
  if (recording) steps.emplace_back("stop the recording");
  if (total < kLeastVoiceMs) {
    if (total <= 0) steps.emplace_back("record at least 10 seconds (step 1)");
    else steps.push_back("record " + std::to_string(static_cast<long>(std::ceil((kLeastVoiceMs - total) / 1000))) +
                         " more seconds (step 1)");
  }
  if (!consent) steps.emplace_back("tick \"This is my own voice\"");
  std::string out;
  for (const std::string& s : steps) out += (out.empty() ? "" : ", and ") + s;
  // The phrases are written in lower case because each can follow ", and "; only the one that ends
  // up first gets a capital.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// Maps the decibels from -50 to 0 evenly onto 0 to 1: a peak of 0.1 is -20 dB and gives 0.6. The
// floor of 0.000001 keeps the logarithm away from zero, and peaks above 1 are held at 1.
float meter_level(float peak) {
  const float db = 20 * std::log10(std::max(peak, 0.000001f));
  return std::clamp((db + 50) / 50, 0.0f, 1.0f);
}

void microphone_button(ui::Context& ctx, const editor::EditorView& view, bool enabled) {
  const widgets::theme::Palette p = widgets::palette();
  const std::uint32_t menu_id = widgets::id_from("my-voice-form", "microphone");
  const float width = ImGui::GetContentRegionAvail().x;
  ImGui::BeginDisabled(!enabled);
  const ui::Response r = widgets::allocate(ctx, {width, 32}, widgets::id_from("my-voice-form", "microphone-button"));
  ui::Painter& pt = widgets::painter();
  const float mid = r.rect.center().y;
  if (r.hovered || ui::menu_open(menu_id)) pt.fill_rect(r.rect, 2, p.colors[role::Raised]);
  pt.stroke_rect(r.rect, 2, p.colors[role::Border], 1, ui::StrokeAt::Inside);
  widgets::paint_icon(pt, {{r.rect.min.x + 10, mid - 7}, {r.rect.min.x + 24, mid + 7}}, widgets::Icon::Microphone,
                      p.colors[role::MutedText]);
  // The 72 points are 32 on the left for the icon and 40 on the right, which ends the name 18
  // points before the chevron.
  const std::string text = fitted("Microphone: " + view.actions.voice_microphone_name(), 13, width - 72);
  const ui::Vec2 ts = pt.measure_text(13, text);
  pt.text({r.rect.min.x + 32, mid - ts.y / 2}, 13, p.colors[role::Text], text);
  widgets::paint_icon(pt, {{r.rect.max.x - 22, mid - 5}, {r.rect.max.x - 12, mid + 5}}, widgets::Icon::ChevronDown,
                      p.colors[role::MutedText]);
  ImGui::EndDisabled();
  view.controls["my voice microphone"] = r.rect;
  // A disabled row stops here, after its place was noted, so its menu is not drawn either.
  if (!enabled) return;
  // The devices are read when the press is about to open the menu, not in each frame it is open,
  // and before the menu is drawn from them.
  if (r.pressed && !ui::menu_open(menu_id)) view.actions.read_microphones();
  ui::popup_below(menu_id, r, std::max(width, 260.0f), [&] { view.actions.microphone_menu(ctx); });
}

// The same moment serves the whole frame, so the limit, the timer and the warnings agree.
// keep_streams has to run before step one, which draws the take and the levels it has just
// settled.
void record_panel(ui::Context& ctx, const editor::EditorView& view, panels::SampleRecorder& form, bool job_running) {
  const panels::Instant now = view.clock();
  form.last_drawn_at = now;
  keep_streams(view, form, now);
  step_one(ctx, view, form, job_running, now);
  const double total = step_two(ctx, view, form);
  step_three(ctx, view, form, job_running, total);
}

}  // namespace vorelle::sidebar
