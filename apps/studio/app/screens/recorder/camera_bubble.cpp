/*
 * Shows the live camera picture as a rounded square, in a borderless window of its own or, failing
 * that, inside the main window. The probe opens the camera and sends a single answer; each frame
 * then takes that answer if it has come, turns a new camera frame into the texture and paints. The
 * bubble owns its texture and gives it back to the texture store, so the store must outlive a
 * bubble that holds one.
 */
#include "app/screens/recorder/camera_bubble.h"

#include "app/jobs/job.h"
#include "ui/window_scope.h"
#include "widgets/area.h"
#include "widgets/icon.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorelle::recorder {

// The source must end up without a texture, or its destructor would release the one now held here.
// Moving an optional leaves it engaged, hence the exchanges with nullopt.
CameraBubble::CameraBubble(CameraBubble&& o) noexcept
    : texture(std::exchange(o.texture, std::nullopt)),
      pending_start(std::exchange(o.pending_start, std::nullopt)),
      error(std::exchange(o.error, std::nullopt)),
      open_camera(std::move(o.open_camera)),
      last_frame(o.last_frame),
      position(o.position),
      window(std::move(o.window)),
      window_tried(o.window_tried),
      textures(o.textures) {}

CameraBubble& CameraBubble::operator=(CameraBubble&& o) noexcept {
  // Without this check a self-assignment would release the texture and then keep its handle.
  if (this == &o) return *this;
  // The old texture goes back to the old store, so this has to come before both members are
  // overwritten.
  if (texture && textures) textures->release(*texture);
  texture = std::exchange(o.texture, std::nullopt);
  pending_start = std::exchange(o.pending_start, std::nullopt);
  error = std::exchange(o.error, std::nullopt);
  open_camera = std::move(o.open_camera);
  last_frame = o.last_frame;
  position = o.position;
  window = std::move(o.window);
  window_tried = o.window_tried;
  textures = o.textures;
  return *this;
}

CameraBubble::~CameraBubble() {
  if (texture && textures) textures->release(*texture);
}

namespace camera_bubble {
namespace role = widgets::theme::role;

// Sends exactly one message, the open camera or the error's text. The result of sending is
// ignored: if the receiver is gone, the answer is simply dropped.
void camera_probe(vl::Sender<CameraStart> out, std::string id) {
  // The recording folder does not exist yet: the camera's log lines go to the program's log.
  auto opened = vl_capture::CameraRecorder::start(std::move(id), vl_capture::RecordingLog::discarding());
  if (opened) (void)out.send(CameraStart{std::move(*opened)});
  else (void)out.send(CameraStart{opened.error().fmt()});
}

// A monitor 1080 high gives y = 760, and one 300 high gives 0 rather than a place above the
// screen. An unknown size gets the place a height of 900 would give.
ui::Vec2 first_position(std::optional<ui::Vec2> monitor) {
  if (!monitor) return {40, 580};
  return {40, std::max(monitor->y - 180 - 140, 0.0f)};
}

// Cuts the longer side about the centre so the picture is not stretched. For 1280 x 720 the aspect
// is 1.78 and u runs from 0.219 to 0.781 with v whole; a portrait picture is cut in v instead. A
// height of 0 counts as 1.
std::array<float, 4> square_uv(ui::Vec2 size) {
  const float a = size.x / (size.y == 0 ? 1.0f : size.y);
  if (a >= 1) return {0.5f - 0.5f / a, 0, 0.5f + 0.5f / a, 1};
  return {0, 0.5f - a / 2, 1, 0.5f + a / 2};
}

// A 200 x 180 area gives a centred square of 176, with 2 free along the shorter side.
ui::Rect bubble_square(ui::Rect r) {
  const float side = std::min(r.width(), r.height()) - 4;
  const ui::Vec2 c = r.center();
  return {{c.x - side / 2, c.y - side / 2}, {c.x + side / 2, c.y + side / 2}};
}

// A side of 176 gives 26.4, rounded to 26.
float corner_radius(float side) { return std::clamp(std::round(side * 0.15f), 0.0f, 255.0f); }

namespace {

// Step 1: the worker's one answer; a channel closed without one is an error of its own.
void take_answer(CameraBubble& b) {
  const jobs::Polled polled = jobs::poll(b.pending_start, [&](CameraStart& got) {
    if (auto* camera = std::get_if<std::shared_ptr<vl_capture::CameraRecorder>>(&got)) b.open_camera = *camera;
    else b.error = std::get<std::string>(got);
    return true;
  });
  // Replaces waiting forever when the worker ends without sending anything.
  if (polled.closed) b.error = "the camera could not be opened";
}

// Step 2: a new frame becomes the texture's picture.
void refresh_picture(CameraBubble& b) {
  if (!b.open_camera || !b.textures) return;
  const auto& slot = b.open_camera->slot();
  // The count is read before the picture: a frame arriving in between is at worst converted twice,
  // whereas the other order could mark an unseen frame as shown.
  const std::uint64_t n = slot->frames_received();
  if (n == b.last_frame) return;
  b.last_frame = n;
  const vl_capture::Picture picture = slot->latest();  // a shared, never-changed picture
  if (!picture) return;
  const vl::RgbaImage image = vl_capture::camera::preview_rgba(*picture, b.open_camera->width(),
                                                               b.open_camera->height(), kPreviewSide, true);
  // One texture is reused for all frames, so there is a single one to release.
  if (b.texture) b.textures->replace(*b.texture, image);
  else b.texture = b.textures->upload(image);
}

// Covers the whole viewport without padding or background, so what lies around the rounded square
// stays unpainted.
void contents(ui::Context& ctx, const CameraBubble& b) {
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  {
    const ui::WindowScope panel("##camera-bubble", ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                                       ImGuiWindowFlags_NoBackground);
    paint(ctx, {{vp->Pos.x, vp->Pos.y}, {vp->Pos.x + vp->Size.x, vp->Pos.y + vp->Size.y}}, b.texture, b.starting());
  }
  ImGui::PopStyleVar();
}

}  // namespace

// The answer is taken first, so a camera that has just opened can show its picture in the same
// frame.
void show(CameraBubble& b, ui::Context& ctx) {
  take_answer(b);
  refresh_picture(b);
  ctx.request_repaint_after(std::chrono::milliseconds(33));
  if (!b.position) b.position = first_position(ctx.window().monitor_size());
  // The window is tried once per bubble. If opening fails, the flag stays set and the drawing
  // below takes over instead of trying again in every frame.
  if (!b.window && !b.window_tried && b.textures) {
    b.window_tried = true;
    ui::SecondaryOptions o;
    o.position = b.position;
    o.decorated = false;
    o.transparent = true;
    o.resizable = false;
    o.always_on_top = true;
    o.focused = false;
    b.window = ui::SecondaryWindow::open("Camera", {kSide, kSide}, ctx.repaint_signal(), o);
  }
  if (b.window) {
    // When the window reports its end it is dropped, and from the next frame on the bubble is
    // drawn in the main window.
    if (!b.window->frame([&](ui::Context& c) { contents(c, b); })) b.window.reset();
    return;
  }
  // No native window: the same contents in a window inside the main one.
  ImGui::SetNextWindowPos(ImVec2(b.position->x, b.position->y), ImGuiCond_Once);
  ImGui::SetNextWindowSize(ImVec2(kSide, kSide));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  {
    const ui::WindowScope w("Camera", ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                          ImGuiWindowFlags_NoBackground);
    // The position above is applied only once, so the square is painted where the window stands
    // now.
    const ImVec2 p = ImGui::GetWindowPos();
    paint(ctx, {{p.x, p.y}, {p.x + kSide, p.y + kSide}}, b.texture, b.starting());
  }
  ImGui::PopStyleVar();
}

void paint(ui::Context& ctx, ui::Rect r, const std::optional<ui::Texture>& texture, bool starting) {
  const ui::Response drag = widgets::sense(ctx, r, widgets::id_from("camera-bubble", "drag"));
  if (drag.drag_started) ctx.send(ui::cmd::StartMove{});
  const widgets::theme::Palette p = widgets::palette();
  const ui::Rect s = bubble_square(r);
  const float radius = corner_radius(s.width());
  ui::Painter& painter = widgets::painter();
  // Until a first picture is uploaded an icon stands in: muted while the camera is starting, in
  // the danger colour otherwise.
  if (!texture) {
    painter.fill_rect(s, radius, p.colors[role::OverlayFill]);
    const ui::Vec2 c = s.center();
    widgets::paint_icon(painter, {{c.x - 18, c.y - 18}, {c.x + 18, c.y + 18}}, widgets::Icon::Camera,
                        p.colors[starting ? role::MutedText : role::Danger]);
  } else {
    const auto uv = square_uv(texture->size);
    ImGui::GetWindowDrawList()->AddImageRounded(texture->id, ImVec2(s.min.x, s.min.y), ImVec2(s.max.x, s.max.y),
                                                ImVec2(uv[0], uv[1]), ImVec2(uv[2], uv[3]), IM_COL32_WHITE, radius);
  }
  // Drawn last and inside the edge, so the border covers the picture's rim and stays within the
  // square.
  painter.stroke_rect(s, radius, p.colors[role::OverlayStroke], 2, ui::StrokeAt::Inside);
}

}  // namespace camera_bubble
}  // namespace vorelle::recorder
