#pragma once
// The camera bubble: a round-cornered 180 x 180 window with the mirrored live camera picture,
// shown from the countdown's first frame until the recording screen is left. The camera is
// opened on a worker; its one answer (the camera or an error text) arrives on a channel.

#include "ui/context.h"
#include "ui/secondary_window.h"
#include "ui/textures.h"
#include "vl_capture/camera_recorder.h"
#include "vl_core/channel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vorelle::recorder {

// The camera worker's one message: the opened camera or why it did not open.
using CameraStart = std::variant<std::shared_ptr<vl_capture::CameraRecorder>, std::string>;

struct CameraBubble {
  std::optional<ui::Texture> texture;  // "camera-bubble", once the first picture arrived
  std::optional<vl::Receiver<CameraStart>> pending_start;  // until the worker answered
  std::optional<std::string> error;    // the worker's error, taken by the controls
  std::shared_ptr<vl_capture::CameraRecorder> open_camera;
  std::uint64_t last_frame = 0;        // the frame counter of the picture in the texture
  std::optional<ui::Vec2> position;    // where the window was first placed
  // The native window and the store the texture lives in (the main window's, shared).
  std::unique_ptr<ui::SecondaryWindow> window;
  bool window_tried = false;
  ui::TextureStore* textures = nullptr;

  CameraBubble() = default;
  CameraBubble(CameraBubble&& other) noexcept;  // the texture moves with its owner
  CameraBubble& operator=(CameraBubble&& other) noexcept;
  ~CameraBubble();  // gives the texture back

  bool starting() const { return pending_start.has_value(); }
};

namespace camera_bubble {

inline constexpr float kSide = 180;
inline constexpr std::uint32_t kPreviewSide = 360;

// The worker body: opens the camera `id` and sends the camera or the error's text.
void camera_probe(vl::Sender<CameraStart> out, std::string id);

// Where the bubble first goes: x 40, 180 + 140 above the monitor's bottom (never above its
// top); (40, 580) when the monitor size is unknown.
ui::Vec2 first_position(std::optional<ui::Vec2> monitor_size);
// The centred square part of a texture: {u0, v0, u1, v1}.
std::array<float, 4> square_uv(ui::Vec2 texture_size);
// The bubble's square in a panel: the panel's smaller side less 4, centred.
ui::Rect bubble_square(ui::Rect panel);
// round(side × 0.15), clamped to 0..255.
float corner_radius(float side);

// The per-frame step: takes the worker's answer, refreshes the picture when a new frame
// arrived, places and shows the window.
void show(CameraBubble& bubble, ui::Context& ctx);
// The bubble's contents in the panel `r`: the picture or the placeholder, and the border.
// Dragging it moves the bubble window.
void paint(ui::Context& ctx, ui::Rect r, const std::optional<ui::Texture>& texture, bool starting);

}  // namespace camera_bubble
}  // namespace vorelle::recorder
