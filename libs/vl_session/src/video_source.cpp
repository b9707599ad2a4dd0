#include "vl_session/video_source.h"

#include <cmath>
#include <span>

namespace vl_session::source {
namespace {

constexpr double kMaxForwardReadMs = 3000;

bool rate_differs(const vl_media::reader::VideoDecoder& decoder, double fps) {
  return std::abs(decoder.fps() - fps) > 0.001;
}

}  // namespace

vl::Result<VideoSource, SessionError> VideoSource::create(const vl_render::Gpu& gpu, std::filesystem::path path,
                                                          std::string label) {
  const std::uint8_t transparent[16] = {};
  auto texture = gpu.upload_rgba(2, 2, transparent, label);
  if (!texture) return vl::Err(SessionError::from(texture.error()));
  VideoSource out;
  out.path = std::move(path);
  out.texture = *texture;
  out.label = std::move(label);
  return out;
}

vl::Result<bool, SessionError> VideoSource::frame_at(const vl_render::Gpu& gpu, double t_ms) {
  double t = std::isnan(t_ms) ? 0 : std::max(t_ms, 0.0);
  const std::filesystem::path* file = &path;
  for (const LaterFile& later : later_files) {
    if (later.start_ms <= t_ms) {
      file = &later.path;
      t = std::max(t_ms - later.start_ms, 0.0);
    }
  }
  const double d = 500 / fps;

  bool restart = false;
  if (!decoder || decoder->path() != *file) {
    restart = true;
  } else if (!frame) {
    // A decoder that gave nothing yet (or ended without a frame) only serves later times.
    restart = rate_differs(*decoder, fps) || t < decoder->options().start_ms;
  } else {
    const double g = frame->time_ms;
    if (t > g + kMaxForwardReadMs || g - d > t || rate_differs(*decoder, fps)) {
      restart = true;
    } else if (t < g + d) {
      return false;
    }
  }

  if (restart) {
    vl_media::reader::DecodeOptions options;
    options.fps = fps;
    options.max_width = max_width;
    options.start_ms = std::max(t - d, 0.0);
    auto opened = vl_media::reader::VideoDecoder::open(*file, options);
    if (!opened) return vl::Err(SessionError::from(opened.error()));
    decoder.reset();  // the old ffmpeg is killed before the new one takes its place
    decoder.emplace(std::move(*opened));
    frame.reset();
  }

  auto first = decoder->next_frame();
  if (!first) return vl::Err(SessionError::from(first.error()));
  if (!*first) return false;
  frame = std::move(**first);
  while (!(t < frame->time_ms + d)) {
    auto next = decoder->next_frame();
    if (!next) return vl::Err(SessionError::from(next.error()));
    if (!*next) break;
    frame = std::move(**next);
  }

  if (texture.width() != frame->width || texture.height() != frame->height) {
    auto fresh = gpu.blank_texture(frame->width, frame->height, label);
    if (!fresh) return vl::Err(SessionError::from(fresh.error()));
    texture = *fresh;
  }
  auto written = gpu.write_rgba(texture, std::span<const std::uint8_t>(*frame->data));
  if (!written) return vl::Err(SessionError::from(written.error()));
  return true;
}

}  // namespace vl_session::source
