// The floating voice-over recorder panel over the preview: a live meter of the chosen
// microphone, the microphone menu, Record and Stop, the running time and the warnings of a
// take that is silent or too loud. It can be dragged anywhere over the preview and keeps its
// place in the toolkit's widget memory; a double-click puts it back.
#include "app/editor/screen/editor_panels.h"
#include "app/editor/screen/screen.h"

#include "app/editor/panels/microphones.h"
#include "app/editor/panels/voice/recorder_layout.h"
#include "ui/cursors.h"
#include "ui/popup_menu.h"
#include "widgets/area.h"
#include "widgets/check_rows.h"
#include "widgets/icon.h"
#include "widgets/rows.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace vorelle::screen {
namespace {

namespace role = widgets::theme::role;
namespace vo = voice;
using std::chrono::milliseconds;

// Used both as the least time between two samples and as the repaint interval, which gives the
// meter up to 20 new values a second.
constexpr auto kMeterStep = milliseconds(50);

// Stable across runs: the key of the panel's kept centre.
std::uint32_t panel_id() { return ImHashStr("vorelle.voice-over-recorder"); }

// White on a dark theme and black on a light one, so the same alpha stands out from either
// background.
ui::Rgba faint(bool dark, std::uint8_t alpha) { return dark ? ui::Rgba{255, 255, 255, alpha} : ui::Rgba{0, 0, 0, alpha}; }

// Scales alpha along with the colour: at k = 0.5, {200, 40, 40, 255} becomes {100, 20, 20, 127}.
// The clamp keeps a k above 1 from running past what a byte holds.
ui::Rgba pulsed(ui::Rgba c, float k) {
  auto ch = [k](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(float(v) * k, 0.0f, 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Takes the line's middle rather than its top: text 16 px high at mid 100 starts at y 92.
void text_centred_y(ui::Painter& paint, float x, float mid, float size, ui::Rgba c, std::string_view s) {
  paint.text({x, mid - widgets::text_size(size, s).y / 2}, size, c, s);
}

// Measures at size 13, so the result must be drawn at 13 as well or it may overrun. A negative
// limit, from a very narrow space, counts as 0.
std::string fitted(std::string_view text, float limit) {
  return widgets::fit_label(text, std::max(limit, 0.0f), [](std::string_view s) { return widgets::text_size(13, s).x; }).text;
}

// Step 1: the meter stream follows the chosen microphone while no take records.
void follow_meter(editor::Editor& ed, EditorPanels& panels) {
  // start_voice_over_take closes the meter before it opens the device; opening it again here would
  // put a second stream on the microphone during the take.
  if (panels.voice_over_take) return;
  // No chosen microphone is written as "default", the same id that microphone_menu gives the
  // default entry.
  const std::string key = ed.microphone ? ed.microphone->id : "default";
  if (panels.voice_over_meter && panels.voice_over_meter->key == key) return;
  // The old stream is let go before the new one is opened, so the two don't overlap.
  panels.voice_over_meter.reset();
  panels.voice_over_meter = panels::open_input_stream(key, *ed.audio_host);
}

std::string panel_label(editor::Editor& ed, const EditorPanels& panels) {
  // A running take shows the label stored with it, whatever the current choice is. Without a take,
  // the name lookup may first have to read the list of microphones.
  if (panels.voice_over_take) return panels.voice_over_take->device_label;
  return ed.voice_microphone_name();
}

float live_level(const EditorPanels& panels) {
  // Relaxed order is enough, as the level is a single number and no other data is read on the
  // strength of it.
  if (panels.voice_over_take) return panels.voice_over_take->input_level->load(std::memory_order_relaxed);
  if (panels.voice_over_meter) return panels.voice_over_meter->level->load(std::memory_order_relaxed);
  return 0;
}

// The meter's history takes the level every kMeterStep.
void sample_meter(EditorPanels& panels, float value, editor::Instant now) {
  // The first call samples at once. The next step counts from this frame, not from the step that
  // was due, so a gap of 130 ms adds one value instead of two.
  if (!panels.meter_sampled_at || std::chrono::duration_cast<milliseconds>(now - *panels.meter_sampled_at) >= kMeterStep) {
    panels.meter_sampled_at = now;
    vo::push_meter_value(panels.meter_history, value);
  }
}

// The take that records, if one does: how long it has run and what it warns of.
struct Take {
  // While this is false the other two fields keep their defaults, which lets the caller read them
  // without a check.
  bool recording = false;
  double elapsed_s = 0;
  vo::TakeWarnings warnings;
};
Take take_now(const EditorPanels& panels, editor::Instant now) {
  Take take;
  take.recording = panels.voice_over_take.has_value();
  if (!take.recording) return take;
  const auto elapsed = now - panels.voice_over_take->started_at;
  take.elapsed_s = std::chrono::duration<double>(elapsed).count();
  // Stays empty when the take has not clipped, which is different from a clip 0 ms ago.
  std::optional<milliseconds> since_clip;
  if (const auto clip = panels.voice_over_take->last_clip_at()) since_clip = std::chrono::duration_cast<milliseconds>(now - *clip);
  take.warnings = vo::take_warnings(std::chrono::duration_cast<milliseconds>(elapsed), panels.voice_over_take->voiced_windows(),
                                    since_clip);
  return take;
}

// The panel has a fixed size, so its centre says everything about its place. With a width of 400,
// say, a centre at x 500 spans 300 to 700.
ui::Rect panel_at(ui::Vec2 centre) {
  return {{centre.x - vo::kRecorderSize.x / 2, centre.y - vo::kRecorderSize.y / 2},
          {centre.x + vo::kRecorderSize.x / 2, centre.y + vo::kRecorderSize.y / 2}};
}

// The panel's centre this frame; a drag keeps the one it moves to, a double-click forgets it.
ui::Vec2 place_panel(ui::Context& ctx, editor::Editor& ed, ui::Rect host) {
  ui::WidgetMemory& memory = ctx.widget_memory();
  // What is kept is a pair of fractions of the host, not pixels, so the panel holds its relative
  // place when the preview changes size.
  const ui::Vec2 centre = vo::recorder_centre(host, memory.kept_pair(panel_id()));
  const ui::Rect panel = panel_at(centre);
  mark(ed, "voice-over recorder", panel);
  const ui::Response body = widgets::sense(ctx, panel, panel_id());
  widgets::hover_text(body, "Drag to move \u00B7 double-click to put back");
  if (body.dragging || body.drag_started) {
    ui::set_cursor(ui::Cursor::Grab);
    // The first frame of a drag brings the movement below the threshold too.
    const ui::Vec2 d = body.drag_started ? body.drag_delta : body.frame_delta;
    // Clamped before it is stored, so the memory doesn't collect a place outside the host.
    const ui::Vec2 moved = vo::clamp_recorder_centre(host, {centre.x + d.x, centre.y + d.y});
    memory.keep_pair(panel_id(), vo::centre_fractions(host, moved));
  } else if (body.hovered) {
    ui::set_cursor(ui::Cursor::Hand);
  }
  // Comes after the drag's keep_pair, so a double-click wins if both fall in one frame.
  if (body.double_clicked) memory.forget_pair(panel_id());
  // This is the centre from before the drag or the reset; the new place shows in the next frame,
  // and the hit area and the drawing agree in this one.
  return centre;
}

// The panel's card and its grip of six dots.
void paint_panel(ui::Painter& paint, const widgets::theme::Palette& p, ui::Rect panel, float mid) {
  const float left = panel.min.x;
  paint.fill_rect(panel, 10, p.colors[role::OverlayFill]);
  paint.stroke_rect(panel, 10, p.colors[role::OverlayStroke], 1);
  for (float x : {left + 10, left + 14})
    for (float dy : {-5.0f, 0.0f, 5.0f}) paint.fill_circle({x, mid + dy}, 1.2f, p.colors[role::MutedText]);
}

void paint_meter(ui::Painter& paint, const widgets::theme::Palette& p, const std::deque<float>& history, float meter_x,
                 float mid, bool too_loud) {
  const auto bars = vo::meter_bars(history);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    // Bars stand 5 px apart, each in the middle of its cell: the first at 2.5, the sixteenth at
    // 77.5, inside the 80 px the layout leaves. A value of 0.5 is 11 px high; 0.1 would be 2.2 and
    // is raised to 3, so silence still shows a row of stubs.
    const float x = meter_x + (float(i) + 0.5f) * 5, h = std::max(22 * bars[i], 3.0f);
    // Bars at 0.05 or below stay faint even when the take is too loud; the warning colours just
    // those with sound in them.
    const ui::Rgba c = bars[i] > 0.05f ? (too_loud ? p.colors[role::Danger] : p.colors[role::Success]) : faint(p.dark != 0, 60);
    paint.fill_rect({{x - 1.5f, mid - h / 2}, {x + 1.5f, mid + h / 2}}, 1, c);
  }
}

// The microphone's name over its menu, while no take records.
void microphone_button(ui::Context& ctx, editor::Editor& ed, ui::Painter& paint, const widgets::theme::Palette& p,
                       ui::Rect middle, float mid, const std::string& label) {
  // The menu and its button have separate ids; the same menu id must reach menu_open and
  // popup_below.
  const std::uint32_t menu_id = widgets::id_from("voice-over-recorder", "microphone");
  const ui::Response mic = widgets::sense(ctx, middle, widgets::id_from("voice-over-recorder", "microphone-button"));
  mark(ed, "voice-over microphone", middle);
  widgets::hover_text(mic, "Microphone");
  if (mic.hovered || ui::menu_open(menu_id)) paint.fill_rect(middle, 2, faint(p.dark != 0, 36));
  // The 34 px cover the 8 px inset and the arrow, which starts 19 px from the right edge, with 7
  // px between. In a width of 150 the text ends by 124 and the arrow starts at 131.
  text_centred_y(paint, middle.min.x + 8, mid, 13, p.colors[role::Inverse], fitted(label, middle.width() - 34));
  widgets::paint_icon(paint, {{middle.max.x - 19, mid - 4}, {middle.max.x - 9, mid + 6}}, widgets::Icon::ChevronDown,
                      p.colors[role::MutedText]);
  // The list is read again on the press that opens the menu, so a microphone plugged in since then
  // appears without a device search in each frame.
  if (mic.pressed && !ui::menu_open(menu_id)) ed.read_microphones();
  ui::popup_below(menu_id, mic, std::max(middle.width(), 260.0f), [&] { ed.microphone_menu(ctx); });
}

// The recording take's line: the microphone, or the warning of a silent or too loud take.
void take_line(editor::Editor& ed, ui::Painter& paint, const widgets::theme::Palette& p, ui::Rect middle, float mid,
               const vo::TakeWarnings& warnings, const std::string& label) {
  const ui::Rgba colour = warnings.too_loud || warnings.silent ? p.colors[role::Danger] : p.colors[role::Inverse];
  const std::string line = vo::recording_line(warnings, label);
  mark(ed, "voice-over line " + line, middle);
  text_centred_y(paint, middle.min.x, mid, 13, colour, fitted(line, middle.width()));
}

// Record, or Stop while recording; true when clicked.
bool record_button(ui::Context& ctx, editor::Editor& ed, ui::Painter& paint, const widgets::theme::Palette& p, ui::Rect button,
                   float mid, bool recording) {
  // Record and Stop share one widget id, so the button stays the same widget while its place, icon
  // and text change.
  const ui::Response main = widgets::sense(ctx, button, widgets::id_from("voice-over-recorder", "record"));
  mark(ed, recording ? "voice-over stop" : "voice-over record", button);
  widgets::hover_text(main, recording ? "Stop and keep the take (Space)" : "Record from the playhead (R)");
  paint.fill_rect(button, 2, faint(p.dark != 0, main.hovered ? 48 : 28));
  widgets::paint_icon(paint, {{button.min.x + 9, mid - 8}, {button.min.x + 25, mid + 8}},
                      recording ? widgets::Icon::Stop : widgets::Icon::Record, p.colors[role::Danger]);
  text_centred_y(paint, button.min.x + 31, mid, 13, p.colors[role::Inverse], recording ? "Stop" : "Record");
  return main.clicked;
}

// True when clicked.
bool close_button(ui::Context& ctx, editor::Editor& ed, ui::Painter& paint, const widgets::theme::Palette& p, ui::Rect button) {
  const ui::Response c = widgets::sense(ctx, button, widgets::id_from("voice-over-recorder", "close"));
  mark(ed, "voice-over close", button);
  widgets::hover_text(c, "Close (Esc)");
  if (c.hovered) paint.fill_rect(button, 2, faint(p.dark != 0, 36));
  const ui::Vec2 cc = button.center();
  widgets::paint_icon(paint, {{cc.x - 6, cc.y - 6}, {cc.x + 6, cc.y + 6}}, widgets::Icon::Close, p.colors[role::Inverse]);
  return c.clicked;
}

}  // namespace

void voice_over_recorder(ui::Context& ctx, editor::Editor& ed, EditorPanels& panels, ui::Rect host) {
  // Comes first, so the level read below belongs to the stream of the microphone chosen now.
  follow_meter(ed, panels);
  const std::string label = panel_label(ed, panels);
  const float value = panels::meter_fraction(live_level(panels));
  // Read once for the frame, so the meter's sample and the take's running time rest on the same
  // instant.
  const editor::Instant now = ed.clock();
  sample_meter(panels, value, now);
  // A snapshot for the whole frame: the layout, the button's face and the meaning of its click all
  // follow it.
  const Take take = take_now(panels, now);
  const bool recording = take.recording;
  const ui::Vec2 centre = place_panel(ctx, ed, host);
  const ui::Rect panel = panel_at(centre);

  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& paint = widgets::painter();
  const float right = panel.max.x, mid = centre.y;
  paint_panel(paint, p, panel, mid);
  if (recording) {
    paint.fill_circle({panel.min.x + 30, mid}, 6, pulsed(p.colors[role::Danger], vo::recording_pulse(take.elapsed_s)));
    text_centred_y(paint, panel.min.x + 44, mid, 13, p.colors[role::Inverse], vo::take_time_text(take.elapsed_s));
  }
  // While recording the meter moves right to clear the red dot, which spans 24 to 36, and the time
  // text that starts at 44. While idle it just has to clear the grip.
  const float meter_x = recording ? panel.min.x + 92 : panel.min.x + 24;
  paint_meter(paint, p, panels.meter_history, meter_x, mid, take.warnings.too_loud);

  // The buttons: Record and Close while idle, Stop while recording.
  const ui::Rect main_button = recording ? ui::Rect{{right - 92, mid - 14}, {right - 12, mid + 14}}
                                         : ui::Rect{{right - 124, mid - 14}, {right - 44, mid + 14}};
  // Takes what is left between the meter and the main button, 8 px short of the latter. A
  // recording panel gives it 68 px less on the left and 32 px more on the right, where Close is
  // absent.
  const ui::Rect middle{{meter_x + 80, mid - 14}, {main_button.min.x - 8, mid + 14}};
  // The microphone's menu is not offered during a take, whose capture was opened on the earlier
  // choice.
  if (!recording) microphone_button(ctx, ed, paint, p, middle, mid, label);
  else take_line(ed, paint, p, middle, mid, take.warnings, label);
  const bool main_clicked = record_button(ctx, ed, paint, p, main_button, mid, recording);
  // The short-circuit means Close is neither drawn nor sensed while recording; the take has to be
  // stopped first.
  const bool close = !recording && close_button(ctx, ed, paint, p, {{right - 36, mid - 14}, {right - 8, mid + 14}});

  // Run after the painting, because both calls change the take that this frame was laid out for.
  // The new state shows from the next frame.
  if (main_clicked) {
    if (recording) stop_voice_over_take(ed, panels);
    else start_voice_over_take(ed, panels);
  }
  if (close) ed.voice_over_panel_open = false;
  ctx.request_repaint_after(kMeterStep);
}

}  // namespace vorelle::screen

void vorelle::editor::Editor::microphone_menu(ui::Context& ctx) {
  if (!microphones) read_microphones();
  const std::vector<vl_capture::AudioDevice> choices = panels::microphone_choices(*microphones);
  for (const auto& entry : choices) {
    // The device id keeps rows apart when two microphones have the same name. Each push needs its
    // PopID, so don't leave the loop body early.
    ImGui::PushID(entry.id.c_str());
    // With no microphone chosen, the default entry carries the check mark.
    const bool checked = microphone ? microphone->id == entry.id : entry.id == "default";
    const ui::Response row = widgets::check_row(ctx, checked, entry.name);
    screen::mark(*this, std::string(checked ? "microphone [x] " : "microphone [ ] ") + entry.name, row.rect);
    if (row.clicked) {
      std::optional<vl_capture::AudioDevice> choice;
      // Picking the default leaves the choice empty instead of storing that entry, so later code
      // sees no chosen microphone.
      if (entry.id != "default") choice = entry;
      // The open meter is not touched here; follow_meter notices the changed key and switches the
      // stream.
      microphone = choice;
      // Unlike the editor's own field, the preference receives the entry itself for the default.
      panels::set_preferred_microphone(choice ? choice : std::optional(entry));
      ui::close_menu();
    }
    ImGui::PopID();
  }
}
