/*
 * Adds the layers that cover parts of the screen picture: highlights and blurs from the project's
 * masks, then a blur and a dim over the whole screen that the active clips ask for. Mask bounds
 * are in video pixels counted from the crop's corner; they are mapped to the canvas for drawing
 * and to texture coordinates for sampling. A blur's tint is the mean colour around its area.
 */
#include "vl_session/mask_layers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vl_session {
namespace {

using vl_render::Layer;

constexpr vl_render::Color kBlack{0, 0, 0, 1};

}  // namespace

// Averages 100 samples, 25 along each side of the rectangle widened by about two pixels. Returns
// nothing when the frame has no complete pixel data.
std::optional<vl_render::Color> mean_colour_around(const vl_media::reader::VideoFrame* frame, const vl::Rect& uv,
                                                   std::uint32_t tw, std::uint32_t th) {
  if (!frame || !frame->data || frame->width == 0 || frame->height == 0 ||
      frame->data->size() < std::size_t{frame->width} * frame->height * 4) {
    return std::nullopt;
  }
  const long long x0 = static_cast<long long>(std::floor(uv.x * tw)) - 2;
  const long long y0 = static_cast<long long>(std::floor(uv.y * th)) - 2;
  const long long x1 = static_cast<long long>(std::ceil((uv.x + uv.width) * tw)) + 2;
  const long long y1 = static_cast<long long>(std::ceil((uv.y + uv.height) * th)) + 2;
  const long long fw = frame->width, fh = frame->height;
  const auto& px = *frame->data;
  double sum[3] = {0, 0, 0};
  const auto add = [&](long long x, long long y) {
    // Samples beyond the picture take its nearest edge pixel.
    const auto cx = std::size_t(std::clamp(x, 0LL, fw - 1)), cy = std::size_t(std::clamp(y, 0LL, fh - 1));
    std::uint8_t pixel[4];
    if (frame->planes) {  // a picture made only where read: these few pixels from its planes
      frame->planes->convert_row(std::uint32_t(cy), std::uint32_t(cx), std::uint32_t(cx) + 1, pixel);
    } else {
      std::copy_n(px.begin() + std::ptrdiff_t((cy * std::size_t(fw) + cx) * 4), 4, pixel);
    }
    for (int c = 0; c < 3; ++c) sum[c] += pixel[c];
  };
  // k runs from 0 to 24, so both ends of each side are sampled and each corner counts twice.
  for (long long k = 0; k < 25; ++k) {
    const long long xk = x0 + k * (x1 - x0) / 24, yk = y0 + k * (y1 - y0) / 24;
    add(xk, y0), add(xk, y1), add(x0, yk), add(x1, yk);
  }
  // Swapping the sums once gives red first without a test for every pixel.
  if (frame->bgra) std::swap(sum[0], sum[2]);
  // 100 samples of at most 255 add up to 25500, so each channel lands in 0 to 1.
  return vl_render::Color{float(sum[0] / 25500), float(sum[1] / 25500), float(sum[2] / 25500), 1};
}

void add_mask_layers(const ScreenCover& c, const std::vector<vl_project::Mask>& masks,
                     const std::vector<ActiveClip>& clips, std::vector<Layer>& out) {
  const double vw = std::max(c.video_width, 1u), vh = std::max(c.video_height, 1u);
  // At least one pixel, so an empty crop cannot cause a division by zero.
  const double cpx = std::max(c.crop.width * vw, 1.0), cpy = std::max(c.crop.height * vh, 1.0);
  const double tw = c.texture ? c.texture.width() : 1, th = c.texture ? c.texture.height() : 1;
  // For a 1920 pixel video cropped to half its width, cpx is 960 and a bound at x 240 lands a
  // quarter of the way across the screen.
  const auto mapped = [&](const vl_project::Rect& b) {
    return vl::Rect{c.screen.x + b.x / cpx * c.screen.width, c.screen.y + b.y / cpy * c.screen.height,
                     b.width / cpx * c.screen.width, b.height / cpy * c.screen.height};
  };

  for (const auto& mask : masks) {
    // The end time is exclusive, so a mask that starts where another ends does not overlap it.
    if (mask.is_disabled || c.source_ms < mask.source_start_ms || c.source_ms >= mask.source_end_ms ||
        mask.bounds.empty()) {
      continue;
    }
    if (mask.type == "highlight") {
      // One layer covers the whole screen with a hole for each bound; a layer per bound would
      // darken the other holes.
      Layer::Mask::Highlight h{c.screen, float(std::clamp(mask.highlight_mask_opacity, 0.0, 1.0)), {}};
      for (const auto& b : mask.bounds) h.holes.push_back(mapped(b));
      out.push_back(Layer{Layer::Mask{c.radius, std::move(h)}});
      continue;
    }
    for (const auto& b : mask.bounds) {
      const vl::Rect dst = mapped(b);
      if (!(dst.width > 0 && dst.height > 0)) continue;
      Layer::Mask::Blur blur;
      blur.texture = c.texture;
      // The crop's origin is added because bounds count from the crop: 240 of 1920 pixels with a
      // crop at 0.25 gives 0.375.
      blur.uv = {b.x / vw + c.crop.x, b.y / vh + c.crop.y, b.width / vw, b.height / vh};
      blur.clip = c.crop;
      blur.dst = dst;
      // Scales the strength from video to texture pixels: 20 on a texture half the video's width
      // becomes 10.
      blur.blur = float(std::max(mask.blur, 0.0) * tw / vw);
      blur.tint_amount = 0.5f;
      blur.tint = mean_colour_around(c.frame, blur.uv, std::uint32_t(tw), std::uint32_t(th)).value_or(kBlack);
      // Eight video pixels at the screen's scale, but at most half the shorter side.
      const float radius = float(std::min(8 * c.screen.width / cpx, std::min(dst.width, dst.height) / 2));
      out.push_back(Layer{Layer::Mask{radius, std::move(blur)}});
    }
  }

  double mb = 0, md = 0;
  for (const auto& clip : clips) {
    // The strongest clip counts, not the sum, so overlapping clips do not add up. The opacity
    // makes the effect fade with its clip.
    mb = std::max(mb, clip.opacity * std::clamp(clip.backdrop_blur, 0.0, 1.0));
    md = std::max(md, clip.opacity * std::clamp(clip.backdrop_dim, 0.0, 1.0));
  }
  if (mb > 0) {
    Layer::Mask::Blur blur;
    blur.texture = c.texture;
    blur.uv = blur.clip = c.crop;
    blur.dst = c.screen;
    blur.blur = float(mb * 28 * th / 1000);
    blur.tint = kBlack;
    out.push_back(Layer{Layer::Mask{c.radius, std::move(blur)}});
  }
  // Even a full dim leaves 30% of the picture's brightness. It comes after the blur, so it darkens
  // the blurred picture.
  if (md > 0) out.push_back(Layer{Layer::Solid{c.screen, {0, 0, 0, float(0.7 * md)}, c.radius, std::nullopt}});
}

}  // namespace vl_session
