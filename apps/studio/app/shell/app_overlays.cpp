// The start actions that open secondary windows: the window and area selection overlays and
// the permissions window.
#include "app/screens/recorder/recorder_launch.h"
#include "app/screens/recorder/recording_start.h"
#include "app/screens/screen_backdrop.h"
#include "app/screens/start_rules.h"
#include "app/shell/app.h"
#include "app/shell/window_layouts.h"
#include "ui/window_scope.h"
#include "vl_capture/discover.h"
#include "vl_capture/win.h"
#include "vl_core/env.h"
#include "vl_core/known_folders.h"
#include "vl_platform/display_loss.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <imgui.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace vorelle::shell {

void raise_window(std::uint64_t id) {
  if (vl_platform::display_lost()) return;
  auto* d = static_cast<Display*>(vl_platform::open_surviving_display(nullptr));
  if (!d) return;
  const Window w = static_cast<Window>(id);
  XMapRaised(d, w);  // a minimised (unmapped) window is restored
  // Window managers move the focus on request only through _NET_ACTIVE_WINDOW.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 1;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
  vl_platform::close_surviving_display(d);
}

void App::keep_other_recording_above(ui::Context& ctx) {
  ctx.request_repaint_after(std::chrono::milliseconds(500));
  const double now = ImGui::GetTime();
  if (!recording_elsewhere_ || !desktop_ || vl_platform::display_lost() || now - restacked_at_ < 0.5) return;
  restacked_at_ = now;
  auto* d = static_cast<Display*>(vl_platform::open_surviving_display(nullptr));
  if (!d) return;
  // Stacked only, not activated: the keyboard stays with this program's alert.
  for (const auto& w : desktop_->windows())
    if (w.pid == std::uint32_t(*recording_elsewhere_) && !w.minimized) XRaiseWindow(d, static_cast<Window>(w.handle));
  XFlush(d);
  vl_platform::close_surviving_display(d);
}

void App::start_recording(ui::Context& ctx, recorder::RecordingRequest request) {
  // A disk without the room a recording needs is told now, not after the countdown.
  if (auto refused = recorder::refused_for_room(vl::recordings_dir(), recorder_services())) {
    alert = std::move(*refused);
    return;
  }
  // Another program of this user records: a second recording would go over its controls.
  std::optional<recorder::RecordingLock> lock = recorder::RecordingLock::take(recorder::recording_lock_file());
  if (!lock) {
    recording_elsewhere_ = recorder::RecordingLock::holder(recorder::recording_lock_file());
    alert = std::string(recorder::kRecordingElsewhere);
    return;
  }
  resize_window(ctx, kRecordingWindow.x, kRecordingWindow.y);
  recorder::RecordingScreen screen = recorder::start_recording(std::move(request), textures_.get());
  screen.lock = std::move(lock);
  set_screen(screens::screen::Recording{std::move(screen)});
}

void App::open_overlay(const recorder::RecordingRequest& request, bool area) {
  if (!desktop_) return;
  const auto display = screens::overlay_display(vl_capture::discover::list_displays(*desktop_));
  if (!display) return;
  const auto& b = display->bounds;
  const ui::Rect rect{{float(b.x), float(b.y)}, {float(b.x + b.width), float(b.y + b.height)}};
  recorder::RecordingRequest r = request;
  r.display_id = std::to_string(display->id);
  if (area) {
    area_pick_.emplace();
    area_pick_->request = std::move(r);
    area_pick_->rect = rect;
    area_pick_->display_id = display->id;
  } else {
    window_pick_ = WindowPick{recorder::window_select::WindowSelect::make(*desktop_, rect), std::move(r)};
  }
}

namespace {

// The overlay's window over the display, opened once; none when the toolkit cannot open one.
void open_overlay_window(ui::Context& ctx, std::unique_ptr<ui::SecondaryWindow>& window, bool& tried, ui::Rect rect,
                         const char* title, bool can_open) {
  if (window || tried || !can_open) return;
  tried = true;
  ui::SecondaryOptions opt;
  opt.position = rect.min;
  opt.decorated = false;
  opt.transparent = true;
  opt.resizable = false;
  opt.always_on_top = true;
  opt.focused = true;
  window = ui::SecondaryWindow::open(title, {rect.width(), rect.height()}, ctx.repaint_signal(), opt);
}

// Runs the overlay's contents in its own window, or in a window over the main one; false when
// the overlay window was asked to close.
bool overlay_frame(ui::Context& ctx, std::unique_ptr<ui::SecondaryWindow>& window, const char* name, ui::Vec2 size,
                   const std::function<void(ui::Context&, ui::Rect, std::optional<ui::Vec2>)>& body) {
  auto contents = [&](ui::Context& c) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // In the main window (no window of its own) the overlay keeps the display's size.
    const ImVec2 sz = window ? vp->Size : ImVec2(size.x, size.y);
    ImGui::SetNextWindowPos(vp->Pos);
    ImGui::SetNextWindowSize(sz);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    {
      const ui::WindowScope w(name, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoBackground);
      body(c, {{vp->Pos.x, vp->Pos.y}, {vp->Pos.x + sz.x, vp->Pos.y + sz.y}},
           window ? c.window().inner_position() : std::nullopt);
    }
    ImGui::PopStyleVar();
  };
  if (window) return window->frame(contents);
  contents(ctx);
  return true;
}

}  // namespace

void App::area_step(ui::Context& ctx) {
  recorder::area_select::AreaSelect& a = *area_pick_;
  if (!a.backdrop && textures_ && desktop_) a.backdrop = screens::screen_backdrop(*textures_, *desktop_, a.rect.min.x, a.rect.min.y);
  open_overlay_window(ctx, a.window, a.window_tried, a.rect, "Select area", textures_ != nullptr);
  recorder::area_select::AreaOutcome out = recorder::area_select::outcome::Pending{};
  const bool open = overlay_frame(ctx, a.window, "##select-area", {a.rect.width(), a.rect.height()}, [&](ui::Context& c, ui::Rect area, auto origin) {
    recorder::area_select::show(c, a.rect, a.anchor, a.selection, a.backdrop, area, origin, out);
  });
  if (!open) out = recorder::area_select::outcome::Cancelled{};
  if (std::holds_alternative<recorder::area_select::outcome::Pending>(out)) return;
  if (a.backdrop && textures_) textures_->release(*a.backdrop);
  recorder::RecordingRequest request = std::move(a.request);
  area_pick_.reset();
  const auto* selected = std::get_if<recorder::area_select::outcome::Selected>(&out);
  if (!selected) return;
  request.region = screens::area_from_corners(selected->rect.min, selected->rect.max);
  start_recording(ctx, std::move(request));
}

void App::window_step(ui::Context& ctx) {
  recorder::window_select::WindowSelect& w = window_pick_->state;
  if (!w.backdrop && textures_ && desktop_) w.backdrop = screens::screen_backdrop(*textures_, *desktop_, w.rect.min.x, w.rect.min.y);
  open_overlay_window(ctx, w.window, w.window_tried, w.rect, "Select window", textures_ != nullptr);
  recorder::window_select::WindowOutcome out = recorder::window_select::outcome::Pending{};
  const recorder::window_select::ResizeWindow resize = [this](std::uint32_t pid, const vl_capture::Rect& from,
                                                    const vl_capture::Rect& to) {
    return desktop_ ? vl_capture::win::move_window(*desktop_, pid, from, to) : std::nullopt;
  };
  const bool open = overlay_frame(ctx, w.window, "##select-window", {w.rect.width(), w.rect.height()}, [&](ui::Context& c, ui::Rect area, auto origin) {
    recorder::window_select::show(c, w, area, origin, resize, out);
  });
  if (!open) out = recorder::window_select::outcome::Cancelled{};
  if (std::holds_alternative<recorder::window_select::outcome::Pending>(out)) return;
  if (w.backdrop && textures_) textures_->release(*w.backdrop);
  recorder::RecordingRequest request = std::move(window_pick_->request);
  window_pick_.reset();
  const auto* chosen = std::get_if<recorder::window_select::outcome::Chosen>(&out);
  if (!chosen) return;
  const recorder::WindowEntry& picked = chosen->window;
  if (raise_window_) raise_window_(picked.id);
  vl_capture::Rect bounds = picked.bounds;
  // The window may move as it comes forward: its bounds are read again once it is up.
  for (int attempt = 0; attempt < 8 && desktop_; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    bool hit = false;
    for (const auto& found : vl_capture::win::list_windows(*desktop_, true, std::uint32_t(::getpid())))
      if (found.id == picked.id) {
        bounds = found.bounds;
        hit = true;
        break;
      }
    if (hit) break;
  }
  request.window_id = std::to_string(picked.id);
  request.region = recorder::RecordingRequest::Region{bounds.x, bounds.y, bounds.width, bounds.height};
  start_recording(ctx, std::move(request));
}

void App::permissions_step(ui::Context& ctx) {
  recorder::permissions::PermissionsWindow& p = *permissions_;
  const double now = ImGui::GetTime();
  if (now - p.last_check > 0.7) {
    p.last_check = now;
    p.statuses = recorder::permissions::forced_statuses();
  }
  if (!p.position) p.position = screens::permissions_window_position(ctx.window().monitor_size());
  if (!p.window && !p.window_tried && textures_) {
    p.window_tried = true;
    ui::SecondaryOptions opt;
    opt.position = p.position;
    opt.resizable = false;
    opt.always_on_top = true;
    opt.focused = true;
    p.window = ui::SecondaryWindow::open("Vorelle permissions", {480, p.height}, ctx.repaint_signal(), opt);
  }
  const recorder::permissions::OpenSettings open = [](recorder::permissions::Permission kind) {
    (void)vl_capture::win::open_privacy_settings(kind);  // a failure is dropped: nothing to tell
  };
  bool close = false, reopen = false;
  auto body = [&](ui::Context& c, ui::Rect frame) {
    widgets::painter().fill_rect(frame, 0, widgets::palette().colors[widgets::theme::role::WindowBg]);
    const ui::Rect content{{frame.min.x + 22, frame.min.y + 22}, {frame.max.x - 22, frame.max.y - 22}};
    const recorder::permissions::PageResult r = recorder::permissions::page(c, p, content, textures_.get(), open);
    close = close || r.close;
    reopen = r.quit_and_reopen;
    if (auto h = recorder::permissions::fitted_height(p.height, r.content_bottom - frame.min.y)) {
      p.height = *h;
      c.send(ui::cmd::Resize{{480, p.height}});
    }
    c.request_repaint_after(std::chrono::milliseconds(500));
  };
  if (p.window) {
    const bool open_still = p.window->frame([&](ui::Context& c) {
      const ImGuiViewport* vp = ImGui::GetMainViewport();
      ImGui::SetNextWindowPos(vp->Pos);
      ImGui::SetNextWindowSize(vp->Size);
      const ui::WindowScope w("##permissions", ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                                   ImGuiWindowFlags_NoBackground);
      body(c, {{vp->Pos.x, vp->Pos.y}, {vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y}});
    });
    if (!open_still) close = true;  // the title bar's close button: as Continue
  } else {
    ImGui::SetNextWindowPos(ImVec2(p.position->x, p.position->y), ImGuiCond_Once);
    ImGui::SetNextWindowSize(ImVec2(480, p.height));
    bool keep = true;
    {
      const ui::WindowScope w("Vorelle permissions", ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoResize |
                                                         ImGuiWindowFlags_NoCollapse, &keep);
      const ImVec2 o = ImGui::GetCursorScreenPos(), size = ImGui::GetContentRegionAvail();
      body(ctx, {{o.x - 22, o.y - 22}, {o.x + size.x + 22, o.y + size.y + 22}});
    }
    if (!keep) close = true;
  }
  if (reopen) {
    on_exit();  // the shell's exit save first: a project opened from the command line may hold edits
    relaunch_when_written_ = true;
  }
  if (!close) return;
  if (p.logo && textures_) textures_->release(*p.logo);
  permissions_.reset();
  refresh_sources();
}

}  // namespace vorelle::shell
