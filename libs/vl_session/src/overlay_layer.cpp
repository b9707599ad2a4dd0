/*
 * Draws an image or video clip over the recording. draw_overlay gets the picture from the caches
 * in the item sources, overlay_fit places it by the clip's placement, and the clip's current look
 * then moves, scales and fades it. Images are loaded once and kept; a video source stays open and
 * is asked for the picture at each frame's time.
 */
#include <algorithm>

#include "item_drawing.h"
#include "vl_core/log.h"
#include "vl_render/image.h"

namespace vl_session::tracks {
namespace {

constexpr std::string_view kLog = "vl_session::tracks";
constexpr double kCenterBox = 0.7;
constexpr double kPipBox = 0.32, kPipMargin = 0.04;

// The size of a picture of `aspect` fitted whole into a box.
std::pair<double, double> contain(double aspect, double box_w, double box_h) {
  // An aspect of 2 in a box of 100 by 100 gives 100 by 50; an aspect of 0.5 gives 50 by 100.
  if (aspect < box_w / std::max(box_h, 1e-6)) return {aspect * box_h, box_h};
  return {box_w, box_w / std::max(aspect, 1e-6)};
}

// The picture of an image or video item at the frame's time; none draws nothing this frame.
std::optional<vl_render::GpuTexture> item_picture(ItemSources& items, const ItemFrame& frame,
                                                  const ActiveClip& active, const vl_project::MediaItem& item) {
  const std::string& id = *active.clip.media;
  const auto file = frame.package_folder / item.path;
  if (item.kind == vl_project::MediaKind::Image) {
    // The entry is made before loading, so a failure leaves it empty and is logged once, not every
    // frame.
    auto [entry, fresh] = items.images.try_emplace(id);
    if (fresh) {
      auto loaded = vl_render::load_image_rgba(*frame.gpu, file);
      if (loaded) {
        entry->second = std::move(*loaded);
      } else {
        vl::log::warn(kLog, "overlay image " + item.path + ": " + loaded.error().to_string());
      }
    }
    return entry->second;  // a failed load stays failed while the entry lasts
  }
  if (item.kind != vl_project::MediaKind::Video) return std::nullopt;
  auto video = items.videos.find(id);
  if (video == items.videos.end()) {
    auto made = source::VideoSource::create(*frame.gpu, file, "overlay");
    // No entry is stored for a video that fails to open, so the next frame tries again.
    if (!made) {
      vl::log::warn(kLog, "overlay video " + item.path + ": " + made.error().text());
      return std::nullopt;
    }
    made->fps = 60;
    video = items.videos.emplace(id, std::move(*made)).first;
  }
  video->second.max_width = frame.max_width;
  // Timeline time becomes time in the media file: a clip that starts at 2000 with speed 2 and
  // source start 500 shows 2500 ms at t 3000.
  const double media_ms = (frame.t - active.start_ms) * active.clip.speed + active.clip.source_start_ms;
  if (auto got = video->second.frame_at(*frame.gpu, media_ms); !got) {
    vl::log::warn(kLog, "overlay video " + item.path + " at " + std::to_string(media_ms) +
                            " ms: " + got.error().text());
    return std::nullopt;
  }
  return video->second.texture;
}

}  // namespace

// Returns where the picture goes and which part of it shows. A placement that is not recognised is
// treated as the centre box.
OverlayFit overlay_fit(const std::optional<std::string>& placement, const std::optional<vl_project::Rect>& rect01,
                       double aspect, std::uint32_t width, std::uint32_t height) {
  const std::string_view p = placement ? std::string_view(*placement) : "center";
  const double fw = width, fh = height;
  OverlayFit fit;
  if (p == "full") {
    // Cover the frame, cutting the picture's overflow evenly on both sides.
    fit.full = true;
    fit.dst = {0, 0, fw, fh};
    const double frame_aspect = fw / fh;
    if (aspect > 0 && frame_aspect > 0) {
      if (aspect > frame_aspect) {
        // The share of the picture's width that shows: a 2:1 picture in a square frame gives 0.5,
        // so uv starts at 0.25.
        const double r = frame_aspect / aspect;
        fit.uv = {(1 - r) / 2, 0, r, 1};
      } else {
        const double r = aspect / frame_aspect;
        fit.uv = {0, (1 - r) / 2, 1, r};
      }
    }
    return fit;
  }
  if (p.size() >= 4 && p.starts_with("pip-")) {
    // The margin comes from the height for both directions, so the gaps are equal in pixels: 43.2
    // at a height of 1080.
    const double m = kPipMargin * fh;
    const auto [w, h] = contain(aspect, kPipBox * fw, kPipBox * fh);
    // The fifth character decides the top and the last one the left, so "pip-tl" is top left;
    // other letters mean bottom and right.
    fit.dst = {p.back() == 'l' ? m : fw - m - w, p.size() > 4 && p[4] == 't' ? m : fh - m - h, w, h};
    return fit;
  }
  // On a 1920 by 1080 frame the centre box is 1344 by 756 at (288, 162). A custom placement
  // without a rectangle keeps it.
  vl::Rect box{(1 - kCenterBox) / 2 * fw, (1 - kCenterBox) / 2 * fh, kCenterBox * fw, kCenterBox * fh};
  if (p == "custom" && rect01) box = {rect01->x * fw, rect01->y * fh, rect01->width * fw, rect01->height * fh};
  const auto [w, h] = contain(aspect, box.width, box.height);
  fit.dst = {box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h};
  return fit;
}

void draw_overlay(ItemSources& items, const ItemFrame& frame, const ActiveClip& active,
                  std::vector<vl_render::Layer>& layers, ItemBoxes& boxes) {
  const auto item = items.media.find(*active.clip.media);
  if (item == items.media.end()) return;
  const auto texture = item_picture(items, frame, active, item->second);
  // Without a picture neither a layer nor a box is added for this frame.
  if (!texture || !*texture) return;

  const double aspect = double(texture->width()) / std::max(texture->height(), 1u);
  const OverlayFit fit = overlay_fit(active.clip.placement, active.clip.rect01, aspect, frame.width, frame.height);
  vl_render::Layer::Overlay layer;
  layer.texture = *texture;
  layer.uv = fit.uv;
  layer.dst = animate(fit.dst, active.anim, frame.width, frame.height);
  layer.opacity = active.anim.opacity;
  layer.blur = static_cast<float>(active.anim.blur * 0.03 * frame.height);
  // A picture that fills the frame gets no rounded corners and no shadow.
  if (!fit.full) {
    // Taken from the animated size, so the corners scale with the clip; the cap of 0.5 gives fully
    // round ends.
    layer.radius = static_cast<float>(std::min(layer.dst.width, layer.dst.height) *
                                      std::min(0.5, std::max(0.0, active.clip.corner_ratio)));
    if (active.clip.shadow > 0) {
      layer.shadow = vl_render::DropShadow{{0, 0, 0, 1},
                                           {0, static_cast<float>(0.012 * frame.height)},
                                           static_cast<float>(0.035 * frame.height),
                                           static_cast<float>(std::min(active.clip.shadow, 1.0)),
                                           0};
    }
  }
  // The box is the animated rectangle, matching what is drawn at this moment.
  boxes.insert_or_assign(active.clip.id, layer.dst);
  layers.push_back(vl_render::Layer{std::move(layer)});
}

}  // namespace vl_session::tracks
