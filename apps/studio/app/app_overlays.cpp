// The start actions that open secondary windows: the window and area selection overlays and
// the permissions window.
#include "app/app.h"
#include "app/screen_backdrop.h"
#include "app/start_rules.h"
#include "app/theme.h"
#include "ui/window_scope.h"
#include "vl_capture/discover.h"
#include "vl_core/env.h"
#include "widgets/buttons.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <imgui.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace vorelle::app {

bool permissions_forced_denied() {
  return vl::env::value("VL_SHOW_PERMISSIONS") == "denied";
}

// Opens its own X connection for this one call and closes it again; with no reachable display it
// returns without doing anything.
void raise_window(std::uint64_t id) {
  Display* d = XOpenDisplay(nullptr);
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
  // The message goes to the root window with both substructure masks, because that is where a
  // window manager listens; sent to the window itself it would reach only that client.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
  XCloseDisplay(d);
}

void App::start_recording(ui::Context& ctx, RecordingRequest request) {
  // The recording itself (its threads and controls) comes with the recorder interface.
  resize_window(ctx, 520, 110);
  screen_ = screen::Recording{std::move(request), {}};
}

// Fills one of two slots, chosen by `area`, and leaves both untouched when there is no desktop or
// no display to cover. overlay_step then runs the filled slot until it gets an answer.
void App::open_overlay(const RecordingRequest& request, bool area) {
  if (!desktop_) return;
  const auto display = overlay_display(vl_capture::discover::list_displays(*desktop_));
  if (!display) return;
  Overlay o;
  o.area = area;
  o.request = request;
  const auto& b = display->bounds;
  // Kept as min and max corners in desktop coordinates: a display at x 1920 that is 1280 wide
  // spans 1920 to 3200. overlay_body uses the min corner to convert between window and desktop
  // positions.
  o.display = ui::Rect{{float(b.x), float(b.y)}, {float(b.x + b.width), float(b.y + b.height)}};
  o.display_id = std::to_string(display->id);
  o.request.display_id = o.display_id;
  (area ? area_pick_ : window_pick_) = std::move(o);
}

namespace {

// In an OverlayResult, monostate means that nothing was decided this frame and the overlay stays
// up; each other alternative ends it.
struct Cancelled {};
struct PickedArea { ui::Vec2 a, b; };
using OverlayResult = std::variant<std::monostate, Cancelled, vl_capture::WindowInfo, PickedArea>;

// The overlay's content (the recorder interface draws its own; this one does what the shell
// needs of it): the picture of the display, a hint, Escape to cancel, a drag for an area, a
// click for a window.
OverlayResult overlay_body(ui::Context& ctx, Overlay& o, const std::vector<vl_capture::WindowInfo>& windows) {
  OverlayResult out;
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  const ui::WindowScope window(o.area ? "##select-area" : "##select-window",
                               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBackground);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const ImVec2 p0 = vp->Pos, p1(vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y);
  if (o.backdrop) dl->AddImage(o.backdrop->id, p0, p1);
  dl->AddRectFilled(p0, p1, IM_COL32(0, 0, 0, 90));
  const char* hint = o.area ? "Drag to select the area to record \u00B7 Esc to cancel"
                            : "Click a window to record it \u00B7 Esc to cancel";
  const ImVec2 ts = ImGui::CalcTextSize(hint);
  dl->AddText(ImVec2(p0.x + (vp->Size.x - ts.x) / 2, p0.y + 40), theme::color_u32(theme::role::Text), hint);
  const ImVec2 m = ImGui::GetIO().MousePos;
  const ui::Vec2 local{m.x - p0.x, m.y - p0.y};
  // The pointer is made relative to the viewport, then shifted by the display's origin, so that it
  // can be compared with window bounds. With the display at x 1920, a pointer 100 in from the left
  // edge becomes 2020.
  const ui::Vec2 on_display{local.x + o.display.min.x, local.y + o.display.min.y};
  // Tested first, so Escape wins over a click or a release in the same frame.
  if (ctx.consume_key(ui::key::Escape)) {
    out = Cancelled{};
  } else if (o.area) {
    // The start point lives in the overlay because a drag spans many frames, and each frame knows
    // only its own pointer position.
    if (ImGui::IsMouseClicked(0)) o.drag_from = on_display;
    if (o.drag_from && ImGui::IsMouseDown(0))
      dl->AddRect(ImVec2(o.drag_from->x - o.display.min.x + p0.x, o.drag_from->y - o.display.min.y + p0.y), m,
                  theme::color_u32(theme::role::Accent), 0, 0, 2);
    if (o.drag_from && ImGui::IsMouseReleased(0)) {
      const ui::Vec2 a{std::min(o.drag_from->x, on_display.x), std::min(o.drag_from->y, on_display.y)};
      const ui::Vec2 b{std::max(o.drag_from->x, on_display.x), std::max(o.drag_from->y, on_display.y)};
      o.drag_from.reset();
      // A drag under 2 units in either direction gives no answer, so a plain click leaves the
      // overlay open for another try; the start point is already cleared.
      if (b.x - a.x >= 2 && b.y - a.y >= 2) out = PickedArea{a, b};
    }
  } else {
    for (const auto& w : windows) {  // topmost first
      const auto& r = w.bounds;
      // Bounds are half open: a window at x 100 with width 50 takes 100 up to but not including
      // 150.
      if (on_display.x < r.x || on_display.y < r.y || on_display.x >= r.x + r.width || on_display.y >= r.y + r.height)
        continue;
      dl->AddRect(ImVec2(float(r.x) - o.display.min.x + p0.x, float(r.y) - o.display.min.y + p0.y),
                  ImVec2(float(r.x + r.width) - o.display.min.x + p0.x, float(r.y + r.height) - o.display.min.y + p0.y),
                  theme::color_u32(theme::role::Accent), 0, 0, 3);
      if (ImGui::IsMouseClicked(0)) out = w;
      // Stops at the first hit, so a window covered at this point is neither outlined nor picked.
      break;
    }
  }
  return out;
}

}  // namespace

// Runs one frame of a filled slot; the slot must not be empty on entry. It may be empty on return,
// so a caller has to test it again before using it.
void App::overlay_step(ui::Context& ctx, std::optional<Overlay>& slot) {
  Overlay& o = *slot;
  if (!o.backdrop && textures_ && desktop_) o.backdrop = screen_backdrop(*textures_, *desktop_, o.display.min.x, o.display.min.y);
  // Listed again each frame so that the outline follows windows that move or close; area selection
  // needs no list.
  const std::vector<vl_capture::WindowInfo> windows =
      o.area || !desktop_ ? std::vector<vl_capture::WindowInfo>{}
                          : vl_capture::win::list_windows(*desktop_, true, std::uint32_t(::getpid()));
  if (!o.window && textures_) {
    ui::SecondaryOptions opt;
    opt.position = o.display.min;
    opt.decorated = false;
    opt.transparent = true;
    opt.resizable = false;
    opt.always_on_top = true;
    opt.focused = true;
    o.window = ui::SecondaryWindow::open(o.area ? "Select area" : "Select window",
                                         {o.display.width(), o.display.height()}, ctx.repaint_signal(), opt);
  }
  OverlayResult result;
  if (o.window) {
    // The backdrop was uploaded with the main window's context, which this window shares.
    if (!o.window->frame([&](ui::Context& c) { result = overlay_body(c, o, windows); })) result = Cancelled{};
  } else {
    result = overlay_body(ctx, o, windows);
  }
  if (std::holds_alternative<std::monostate>(result)) return;
  // The overlay ends with any answer; `o` goes with the slot.
  if (o.backdrop && textures_) textures_->release(*o.backdrop);
  // Moved out before the reset, which destroys the overlay and leaves `o` dangling; `result` holds
  // its own copies and stays valid.
  RecordingRequest request = std::move(o.request);
  slot.reset();
  if (std::holds_alternative<Cancelled>(result)) return;
  if (const auto* picked = std::get_if<vl_capture::WindowInfo>(&result)) {
    if (raise_window_) raise_window_(picked->id);
    vl_capture::Rect bounds = picked->bounds;
    // The window may move as it comes forward: its bounds are read again once it is up.
    for (int attempt = 0; attempt < 8 && desktop_; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(120));
      bool hit = false;
      for (const auto& w : vl_capture::win::list_windows(*desktop_, true, std::uint32_t(::getpid())))
        if (w.id == picked->id) bounds = w.bounds, hit = true;
      if (hit) break;
    }
    request.window_id = std::to_string(picked->id);
    request.region = RecordingRequest::Region{bounds.x, bounds.y, bounds.width, bounds.height};
  } else {
    const auto& a = std::get<PickedArea>(result);
    request.region = area_from_corners(a.a, a.b);
  }
  start_recording(ctx, std::move(request));
}

void App::permissions_step(ui::Context& ctx) {
  PermissionsWindow& p = *permissions_;
  const double now = ImGui::GetTime();
  if (now - p.last_check > 0.7) {
    p.last_check = now;
    p.all_denied = permissions_forced_denied();
  }
  // Worked out once and then kept for later frames; `monitor` stays empty when there is no desktop
  // or no display.
  if (!p.position) {
    std::optional<ui::Vec2> monitor;
    if (desktop_)
      if (auto d = overlay_display(vl_capture::discover::list_displays(*desktop_)))
        monitor = ui::Vec2{float(d->bounds.width), float(d->bounds.height)};
    p.position = permissions_window_position(monitor);
  }
  if (!p.window && !p.tried_window && textures_) {
    // Set before the attempt, so a failed open is not repeated each frame and the panel drawn in
    // the main window takes over.
    p.tried_window = true;
    ui::SecondaryOptions opt;
    opt.position = p.position;
    opt.resizable = false;
    opt.always_on_top = true;
    opt.focused = true;
    p.window = ui::SecondaryWindow::open("Vorelle permissions", {480, p.height}, ctx.repaint_signal(), opt);
  }
  // Only noted while drawing: resetting permissions_ inside the body would destroy the window
  // whose frame is still running, and `p` with it.
  bool close = false;
  // The permission rows come with the recorder interface; the window's frame and its closing
  // are the shell's.
  auto body = [&](ui::Context& window_ctx) {
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->Pos);
    ImGui::SetNextWindowSize(ImGui::GetMainViewport()->Size);
    const ui::WindowScope window("##permissions", ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted("Vorelle permissions");
    ImGui::TextUnformatted(p.all_denied ? "Screen recording: denied" : "Screen recording: allowed");
    if (widgets::secondary_button(window_ctx, "Close").clicked) close = true;
  };
  if (p.window) {
    if (!p.window->frame(body)) close = true;
  } else {
    ImGui::SetNextWindowPos(ImVec2(p.position->x, p.position->y), ImGuiCond_Once);
    const ui::WindowScope window("Vorelle permissions",
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::TextUnformatted(p.all_denied ? "Screen recording: denied" : "Screen recording: allowed");
    if (widgets::secondary_button(ctx, "Close").clicked) close = true;
  }
  if (close) permissions_.reset();
}

}  // namespace vorelle::app
