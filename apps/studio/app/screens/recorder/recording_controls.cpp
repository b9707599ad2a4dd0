#include "app/screens/recorder/recording_controls.h"

#include "app/screens/recorder/controls_rules.h"
#include "app/screens/recorder/finish_work.h"
#include "app/screens/recorder/recorder_launch.h"
#include "app/screens/recorder/recording_discard.h"
#include "app/screens/recorder/start_work.h"
#include "vl_capture/recorder_thread.h"
#include "widgets/area.h"
#include "widgets/fonts.h"
#include "widgets/icon.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <cmath>
#include <system_error>

namespace vorelle::recorder {
namespace {

namespace role = widgets::theme::role;
using widgets::Icon;
using controls::PhaseKind;

// What a frame paints with: the palette copy, the painter and the bar's row.
struct Bar {
  ui::Context& ctx;
  widgets::theme::Palette p;
  ui::Painter& painter;
  ui::Rect rect;
  float x0 = 0, y = 0;
};

ui::Rgba highlight(bool dark, std::uint8_t alpha) {
  return dark ? ui::Rgba{alpha, alpha, alpha, alpha} : ui::Rgba{0, 0, 0, alpha};
}

bool held(const ui::Response& r) { return r.hovered && ImGui::IsMouseDown(ImGuiMouseButton_Left); }

// The icon-button look shared by the bar's square buttons and the countdown's Cancel.
void paint_hud_button(Bar& b, const ui::Response& resp, std::string_view hover) {
  const bool dark = b.p.dark != 0;
  if (held(resp)) b.painter.fill_rect(resp.rect, 2, highlight(dark, 0x2C));
  else if (resp.hovered) b.painter.fill_rect(resp.rect, 2, highlight(dark, 0x1C));
  widgets::hover_text(resp, hover);
}

ui::Response hud_button(Bar& b, ui::Rect r, std::string_view name, std::string_view hover) {
  const ui::Response resp = widgets::sense(b.ctx, r, widgets::id_from("hud-button", name));
  paint_hud_button(b, resp, hover);
  return resp;
}

void icon_in(Bar& b, ui::Rect r, Icon icon, float side, ui::Rgba color) {
  const ui::Vec2 c = r.center();
  widgets::paint_icon(b.painter, {{c.x - side / 2, c.y - side / 2}, {c.x + side / 2, c.y + side / 2}}, icon, color);
}

void text_centred(ui::Painter& painter, ui::Vec2 c, float size, ui::Rgba color, std::string_view s) {
  const ui::Vec2 m = painter.measure_text(size, s);
  painter.text({c.x - m.x / 2, c.y - m.y / 2}, size, color, s);
}

void text_left_centre(ui::Painter& painter, ui::Vec2 at, float size, ui::Rgba color, std::string_view s) {
  const ui::Vec2 m = painter.measure_text(size, s);
  painter.text({at.x, at.y - m.y / 2}, size, color, s);
}

ui::Rect square_at(float left, float y) { return {{left, y - 14}, {left + 28, y + 14}}; }

std::uint64_t remaining_ms(const phase::Countdown& c) {
  const auto left = c.deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return std::uint64_t(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

ControlsOutcome countdown_branch(Bar& b, RecordingScreen& s, const RecorderServices& services) {
  phase::Countdown& c = std::get<phase::Countdown>(s.phase);
  // The folder is made while the countdown runs; a start refused meanwhile ends the screen now.
  if (!c.start) c.start = begin_start(s, services);
  if (auto failed = c.start->folder_failed()) return outcome::Stopped{std::move(*failed)};
  controls::FrameInput in;
  in.phase = PhaseKind::Countdown;
  in.total_ms = c.total_ms;
  in.remaining_ms = remaining_ms(c);
  in.camera_starting = s.camera && s.camera->starting();
  const bool counting = controls::countdown_shown(in.total_ms, in.remaining_ms, in.camera_starting);
  in.disk_waiting = !counting && !c.start->folder_ready() && Clock::now() - c.deadline >= controls::kStartWaitShownAfter;
  if (counting || in.disk_waiting) {
    if (counting) {
      const ui::Rect digit = square_at(b.x0, b.y);
      b.painter.fill_rect(digit, 2, b.p.colors[role::Danger]);
      text_centred(b.painter, digit.center(), 15, ui::kOpaqueWhite,
                   std::to_string(controls::countdown_digit(in.remaining_ms)));
    }
    const std::string_view said = in.disk_waiting                              ? controls::kStartWaitsText
                                  : in.camera_starting && in.remaining_ms == 0 ? "Starting camera\u2026"
                                                                               : "Recording starts\u2026";
    text_left_centre(b.painter, {b.x0 + (counting ? 38.0f : 8.0f), b.y}, 13.5f, b.p.colors[role::Inverse], said);
    const ui::Rect cancel{{b.x0 + 216, b.y - 14}, {b.x0 + 280, b.y + 14}};
    in.cancel_clicked = hud_button(b, cancel, "cancel-countdown", "Cancel (Esc)").clicked;
    text_centred(b.painter, cancel.center(), 13, b.p.colors[role::Inverse], "Cancel");
    in.escape = b.ctx.consume_key(ui::key::Escape);
  }
  switch (controls::decide(in).step) {
    case controls::Step::Launch: return launch_recorder(s, services);
    case controls::Step::Cancel:
      c.start->leave();  // the folder goes once the disk lets it
      return outcome::Stopped{};
    default: return outcome::Continue{};
  }
}

void start_over(RecordingScreen& s) {
  auto& running = std::get<phase::Recording>(s.phase);
  discard_recording(std::move(running.recorder), s.folder);
  s.level_history.clear();
  s.phase = phase::Countdown{3000, Clock::now() + std::chrono::seconds(3)};
}

// Runs the pause or resume clicked in an earlier frame once its new look is on the screen.
void run_waiting_call(RecordingScreen& s, phase::Recording& running, ui::Context& ctx) {
  if (running.waiting == controls::PauseCall::None) return;
  if (running.frames_before_call > 0) {
    --running.frames_before_call;
    ctx.request_repaint();
    return;
  }
  const controls::PauseCall call = std::exchange(running.waiting, controls::PauseCall::None);
  auto done = call == controls::PauseCall::StartSession ? running.recorder.start_session() : running.recorder.end_session();
  if (!done) s.control_error = done.error().fmt();
}

// The square Finish button; true when clicked.
bool finish_button(Bar& b) {
  const ui::Rect finish = square_at(b.x0, b.y);
  const ui::Response fr = widgets::sense(b.ctx, finish, widgets::id_from("hud-button", "finish"));
  const float factor = held(fr) ? 0.8f : fr.hovered ? 0.9f : 1.0f;
  b.painter.fill_rect(finish, 2, ui::scaled(b.p.colors[role::Danger], factor));
  const ui::Vec2 fc = finish.center();
  b.painter.fill_rect({{fc.x - 5, fc.y - 5}, {fc.x + 5, fc.y + 5}}, 1, ui::kOpaqueWhite);
  widgets::hover_text(fr, "Finish recording (Esc)");
  return fr.clicked;
}

// The recorded time in the monospace font, blinking while paused.
void paint_timer(Bar& b, bool paused, std::uint64_t seconds) {
  const double t = ImGui::GetTime();
  const ui::Rgba timer_color =
      paused ? b.p.colors[std::sin(2 * t) < 0 ? role::FaintText : role::MutedText] : b.p.colors[role::Inverse];
  ImFont* mono = widgets::monospace_font();
  if (mono) ImGui::PushFont(mono);
  text_left_centre(b.painter, {b.x0 + 38, b.y}, 15, timer_color, controls::timer_text(seconds));
  if (mono) ImGui::PopFont();
}

// Pause (read earlier, painted here), the marker with its count, Start over and Delete, from `after`.
void session_buttons(Bar& b, const vl_capture::Recorder& recorder, const ui::Response& pause, bool paused, float after,
                     controls::FrameInput& in) {
  const ui::Rgba ink = b.p.colors[role::Inverse];
  paint_hud_button(b, pause, paused ? "Resume" : "Pause");
  icon_in(b, square_at(after + 17, b.y), paused ? Icon::Play : Icon::Pause, 14, ink);

  const std::size_t markers = recorder.markers().size();
  const ui::Rect marker = square_at(after + 47, b.y);
  in.marker_clicked = hud_button(b, marker, "marker", controls::marker_hover(markers)).clicked;
  icon_in(b, marker, Icon::Flag, 14, ink);
  if (auto badge = controls::marker_badge(markers)) {
    const ui::Vec2 c{marker.max.x - 5, marker.min.y + 5};
    b.painter.fill_circle(c, 6.5f, b.p.colors[role::Accent]);
    text_centred(b.painter, c, 9.5f, ui::kOpaqueWhite, *badge);
  }

  const ui::Rect restart = square_at(after + 77, b.y);
  in.restart_clicked = hud_button(b, restart, "restart", "Start over").clicked;
  icon_in(b, restart, Icon::Restart, 15, ink);

  const ui::Rect trash = square_at(after + 107, b.y);
  in.delete_clicked = hud_button(b, trash, "cancel", "Delete this recording").clicked;
  icon_in(b, trash, Icon::Trash, 14, ink);
}

// A line above the bar: a pause or resume that failed, or the disk that does not keep up.
void paint_line_above(Bar& b, RecordingScreen& s, const std::string& text, ui::Rgba colour) {
  const ui::Vec2 c{b.rect.center().x, b.rect.min.y - 16};
  text_centred(b.painter, c, 12, colour, text);
  const ui::Vec2 m = b.painter.measure_text(12, text);
  // The window is cut to the bar: the line gets its own part of the window's region.
  s.error_line_rect = {{c.x - m.x / 2 - 4, c.y - m.y / 2 - 2}, {c.x + m.x / 2 + 4, c.y + m.y / 2 + 2}};
}

// The frame's decision: a pause or resume waits a frame for its look, a marker is added, and
// Delete, Start over or Finish ends the bar's recording.
ControlsOutcome apply_decision(Bar& b, RecordingScreen& s, phase::Recording& running, const controls::Decision& d,
                               const RecorderServices& services) {
  vl_capture::Recorder& recorder = running.recorder;
  if (d.pause != controls::PauseCall::None) {
    running.waiting = d.pause;
    running.frames_before_call = 1;
    b.ctx.request_repaint();
  }
  if (d.add_marker) recorder.add_marker();
  switch (d.step) {
    case controls::Step::Delete:
      discard_recording(std::move(recorder), s.folder);
      s.phase = phase::Finishing{};
      return outcome::Stopped{};
    case controls::Step::StartOver:
      start_over(s);
      return outcome::Continue{};
    case controls::Step::Finish:
      return hand_off(s, services);
    default:
      break;
  }
  if (s.control_error) {
    paint_line_above(b, s, *s.control_error, b.p.colors[role::Danger]);
  } else if (recorder.disk_lags()) {
    // Slow, not broken: the recorders wait on the disk and the recording goes on.
    paint_line_above(b, s, std::string(controls::kDiskLagsLine), b.p.colors[role::OrangeItem]);
  }
  return outcome::Continue{};
}

ControlsOutcome recording_branch(Bar& b, RecordingScreen& s, const RecorderServices& services) {
  phase::Recording& running = std::get<phase::Recording>(s.phase);
  run_waiting_call(s, running, b.ctx);
  vl_capture::Recorder& recorder = running.recorder;
  controls::FrameInput in;
  in.phase = PhaseKind::Recording;
  in.status = recorder.status();
  using State = vl_capture::RecorderStatus::State;
  if (in.status.state == State::Failed) return outcome::Stopped{in.status.message};
  const bool microphone = s.request.microphone_id.has_value();
  const float after = b.x0 + 96 + (microphone ? 22 : 0);

  // The pause button is read first: a click changes the look of the whole bar in this frame.
  const ui::Rect pause = square_at(after + 17, b.y);
  const ui::Response pr = widgets::sense(b.ctx, pause, widgets::id_from("hud-button", "pause"));
  in.pause_clicked = pr.clicked;
  const controls::PauseCall clicked_call = controls::pause_call(in.status.state, pr.clicked);
  const bool paused = controls::shows_paused(
      in.status.state, clicked_call != controls::PauseCall::None ? clicked_call : running.waiting);

  const double ms =
      controls::recorded_ms(recorder.info(), recorder.running_session_start_ms(), vl_capture::process_time_ms());
  const auto seconds = std::uint64_t(std::floor(std::max(ms / 1000, 0.0)));
  // A full disk or a recorder that failed ends the recording as the finish button does, while
  // what was written can still be finished.
  if (auto stop = recorder.watch()) return stopped_by_itself(s, *stop, services);
  in.finish_clicked = finish_button(b);
  paint_timer(b, paused, seconds);

  // Level meter.
  if (microphone) {
    for (const ui::Rect& bar : controls::meter_bars(b.x0 + 96, b.y, s.level_history))
      b.painter.fill_rect(bar, 1, b.p.colors[paused ? role::FaintText : role::Success]);
  }
  b.painter.line({after + 8.5f, b.y - 10}, {after + 8.5f, b.y + 10}, b.p.colors[role::OverlayStroke], 1);
  session_buttons(b, recorder, pr, paused, after, in);

  in.escape = b.ctx.consume_key(ui::key::Escape);
  return apply_decision(b, s, running, controls::decide(in), services);
}

}  // namespace

double recorded_ms(const RecordingScreen& s) {
  const auto* running = std::get_if<phase::Recording>(&s.phase);
  if (!running) return 0;
  const vl_capture::Recorder& r = running->recorder;
  return std::max(controls::recorded_ms(r.info(), r.running_session_start_ms(), vl_capture::process_time_ms()), 0.0);
}

namespace {

ControlsOutcome controls_frame(RecordingScreen& s, ui::Rect area, ui::Context& ctx, const RecorderServices& services) {
  // This frame draws the controls bar where the countdown was.
  if (!std::holds_alternative<phase::Countdown>(s.phase) && std::exchange(s.window_hidden, false) && services.show_window)
    services.show_window();
  if (s.camera) {
    camera_bubble::show(*s.camera, ctx);
    // A finish under way ends the screen itself: its outcome holds the project it makes.
    const auto* finishing = std::get_if<phase::Finishing>(&s.phase);
    if (!(finishing && finishing->work))
      if (auto error = std::exchange(s.camera->error, std::nullopt)) return outcome::Stopped{"Camera: " + *error};
  }
  Bar b{ctx, widgets::palette(), widgets::painter(), {}};
  const double t = ImGui::GetTime();
  auto* running = std::get_if<phase::Recording>(&s.phase);
  if (running && t - s.last_level_sample >= controls::kLevelEvery.count() / 1000.0)
    if (auto level = running->recorder.microphone_level()) {
      s.last_level_sample = t;
      controls::push_level(s.level_history, controls::meter_value(*level));
    }
  const bool microphone = s.request.microphone_id.has_value();
  ctx.request_repaint_after(controls::kBarRepaintEvery);

  const PhaseKind kind = std::holds_alternative<phase::Countdown>(s.phase)   ? PhaseKind::Countdown
                         : std::holds_alternative<phase::Recording>(s.phase) ? PhaseKind::Recording
                                                                             : PhaseKind::Finishing;
  // The finish under way: its outcome once it is over, else the bar tells how far it has come.
  std::string finishing_text;
  float half_width = controls::bar_half_width(kind, microphone);
  if (auto* finishing = std::get_if<phase::Finishing>(&s.phase)) {
    if (finishing->work)
      if (auto done = finishing->work->take()) return std::move(*done);
    finishing_text = finishing->work ? finishing->work->bar_text() : "Finishing\u2026";
    half_width = std::max(half_width, b.painter.measure_text(13.5f, finishing_text).x / 2 + 18);
  }
  b.rect = controls::bar_rect(area, half_width);
  s.controls_rect = b.rect;
  s.error_line_rect = base::kNotLaidOut;
  b.painter.fill_rect(b.rect, 10, b.p.colors[role::OverlayFill]);
  b.painter.stroke_rect(b.rect, 10, b.p.colors[role::OverlayStroke], 1, ui::StrokeAt::Inside);
  b.x0 = b.rect.min.x + 8;
  b.y = b.rect.center().y;

  switch (kind) {
    case PhaseKind::Countdown:
      return countdown_branch(b, s, services);
    case PhaseKind::Recording:
      return recording_branch(b, s, services);
    case PhaseKind::Finishing:
      text_centred(b.painter, b.rect.center(), 13.5f, b.p.colors[role::Inverse], finishing_text);
      return outcome::Continue{};
  }
  return outcome::Continue{};
}

}  // namespace

ControlsOutcome recording_controls(RecordingScreen& s, ui::Rect area, ui::Context& ctx,
                                        const RecorderServices& services) {
  ControlsOutcome out = controls_frame(s, area, ctx, services);
  // A screen that ends while the window is away for the recorders' start brings it back.
  if (!std::holds_alternative<outcome::Continue>(out) && std::exchange(s.window_hidden, false) && services.show_window)
    services.show_window();
  return out;
}

}  // namespace vorelle::recorder
