/*
 * Places the camera picture on the canvas, moves it smoothly between placements and emits its
 * render layer. Rectangles are in canvas units, 1000 to the output height, and are scaled to
 * pixels only for drawing. advance_camera has to run first for a frame, because it fills the
 * pose's camera_rect and camera_uv that add_camera_layer reads. The motion state lives in the
 * session and carries over from frame to frame.
 */
#include "vl_session/camera_layer.h"

#include <algorithm>
#include <cmath>

#include "vl_core/overloaded.h"
#include "vl_session/edit_session.h"

namespace vl_session {

using vl_project::Rect;

std::optional<Rect> camera_canvas_rect(const CameraPlacement& g, bool zoom_active, const Rect& zoomed) {
  const Rect& screen = g.screen.screen_content;
  const Rect& canvas = g.screen.canvas;
  return std::visit(
      vl::Overloaded{
          [](const NoCamera&) -> std::optional<Rect> { return std::nullopt; },
          [](const CameraRect& f) -> std::optional<Rect> { return f; },
          [&](const FloatingCamera& f) -> std::optional<Rect> {
            // side is the shorter edge of the camera box. A 1600 by 900 screen with size_ratio 0.5
            // gives 900 * 0.5 * 0.5 = 225, and an aspect of 16/9 then makes the box 400 by 225.
            double side = std::min(screen.width, screen.height) * std::clamp(f.size_ratio, 0.05, 1.0) * 0.5;
            if (zoom_active) side *= std::clamp(f.zoomed_scale, 0.1, 2.0);
            const double a = f.aspect_ratio;
            const double w = a >= 1 ? a * side : side;
            const double h = a >= 1 ? side : side / a;
            // The padding follows side after the zoom scale, so it shrinks and grows with the box.
            const double pad = std::max(f.padding_ratio, 0.0) * side * 0.4;
            // The box is positioned inside the part of the zoomed screen that lies on the canvas,
            // so zooming in cannot push it out of view with the screen's edges.
            const double left = std::max(zoomed.x, canvas.x), top = std::max(zoomed.y, canvas.y);
            const double right = std::min(zoomed.x + zoomed.width, canvas.x + canvas.width);
            const double bottom = std::min(zoomed.y + zoomed.height, canvas.y + canvas.height);
            // The position runs over the space left after padding and box, from 0 at the left to 1
            // at the right. When nothing is left the inner max gives 0 and the box stays at the
            // left padding.
            const double x = left + pad + std::max(std::max(right - left, 0.0) - 2 * pad - w, 0.0) * f.x;
            const double y = top + pad + std::max(std::max(bottom - top, 0.0) - 2 * pad - h, 0.0) * f.y;
            return Rect{x, y, w, h};
          }},
      g.camera);
}

Rect cover_crop(const Rect& crop, double ab, double tw, double th) {
  // ac is the crop's aspect in texture pixels. The longer direction is trimmed evenly on both
  // sides, so the result stays inside crop: a full 1920 by 1080 picture in a square box keeps
  // width 0.5625 from x 0.21875.
  const double ac = (tw * crop.width) / std::max(th * crop.height, 1e-6);
  // Written as negated comparisons so that NaN also returns the crop untouched.
  if (!(ab > 0) || !(ac > 0)) return crop;
  Rect out = crop;
  if (ac > ab) {
    out.width = crop.width * ab / ac;
    out.x += (crop.width - out.width) / 2;
  } else {
    out.height = crop.height * ac / ab;
    out.y += (crop.height - out.height) / 2;
  }
  return out;
}

void advance_camera(EditSession& s, FramePose& pose) {
  const std::optional<Rect> target =
      pose.camera_visible ? camera_canvas_rect(pose.geometry, pose.zooming, pose.screen.rect) : std::nullopt;
  pose.camera_rect.reset();
  if (!target || !s.camera) {
    // Forgetting the live state makes the camera snap into place when it next appears, instead of
    // gliding from where it was last seen.
    s.camera_rect_live = false;
    return;
  }
  const FrameContext& f = pose.frame;
  const double wanted[4] = {target->x, target->y, target->width, target->height};
  double got[4];
  for (int i = 0; i < 4; ++i) {
    // Each edge value has its own stepper. The first visible frame and a reset frame jump straight
    // to the target.
    if (s.camera_rect_live && !f.reset) {
      got[i] = s.camera_rect[i].step(wanted[i], f.dt);
    } else {
      s.camera_rect[i].snap_to(wanted[i]);
      got[i] = wanted[i];
    }
  }
  s.camera_rect_live = true;
  const Rect r{got[0], got[1], got[2], got[3]};
  pose.camera_rect = r;

  const auto& cfg = s.package.project.config.camera;
  const double q = f.height / 1000.0;
  const vl::Rect dst{r.x * q, r.y * q, r.width * q, r.height * q};
  const double tw = s.camera->texture.width(), th = s.camera->texture.height();
  const Rect crop = cfg.crop01.value_or(Rect{0, 0, 1, 1});
  const double box_aspect = dst.width / std::max(dst.height, 1e-6);
  if (cfg.enable_face_tracking) {
    if (const auto& frame = s.camera->frame; frame && frame->data) {
      face::detect_face(s.face, *frame->data, frame->width, frame->height, frame->bgra, frame->time_ms, f.source_ms);
    }
    // An absent, non-finite or non-positive zoom counts as 1.
    const double zoom = cfg.vl_face_tracking_zoom && std::isfinite(*cfg.vl_face_tracking_zoom) &&
                                *cfg.vl_face_tracking_zoom > 0
                            ? *cfg.vl_face_tracking_zoom
                            : 1.0;
    pose.camera_uv =
        face::face_window(s.face, f.source_ms, f.dt, f.reset, crop, box_aspect, tw / std::max(th, 1.0), zoom);
  } else {
    pose.camera_uv = cover_crop(crop, box_aspect, tw, th);
  }
}

void add_camera_layer(EditSession& s, const FramePose& pose, const std::optional<vl_render::DropShadow>& screen_shadow,
                      std::vector<vl_render::Layer>& out) {
  if (!pose.camera_rect || !s.camera) return;
  const Rect& r = *pose.camera_rect;
  const FrameContext& f = pose.frame;
  const auto& cfg = s.package.project.config.camera;
  const double q = f.height / 1000.0;
  const vl::Rect dst{r.x * q, r.y * q, r.width * q, r.height * q};

  const auto* fixed = std::get_if<CameraRect>(&pose.geometry.camera);
  // The test looks at the target placement, not the animated rectangle, so rounding and shadow go
  // as soon as the fullscreen layout applies, even while the box is still growing.
  const bool full_canvas = fixed && *fixed == pose.geometry.screen.canvas;
  const double radius_ratio = std::clamp(s.package.project.config.styles.camera_border_radius_ratio01, 0.0, 0.5);

  vl_render::Layer::Camera layer;
  layer.texture = s.camera->texture;
  layer.uv = pose.camera_uv;
  layer.dst = dst;
  // The ratio is at most 0.5 of the shorter side, which turns a square box into a circle.
  layer.radius = full_canvas ? 0.f : float(radius_ratio * std::min(dst.width, dst.height));
  layer.mirror = cfg.mirror;
  if (!full_canvas) layer.shadow = screen_shadow;
  if (cfg.lut) {
    const vl_render::CameraLutPlaces places{s.package.folder / "assets", [&s](std::string_view name) {
                                              return assets::lut_path(s.assets, name);
                                            }};
    layer.lut = vl_render::resolve_camera_lut(s.lut_texture, *cfg.lut, places, s.gpu);
  }
  // This has to follow the LUT step: if no table was resolved, the intensity is ignored.
  layer.grade = camera_layer_grade(cfg.vl_color_grade, bool(layer.lut), cfg.lut_intensity, cfg.grain, cfg.sharpen01,
                                   f.source_ms);
  out.push_back(vl_render::Layer{std::move(layer)});
}

}  // namespace vl_session
