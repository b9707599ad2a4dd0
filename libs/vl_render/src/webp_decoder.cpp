/*
 * Decodes a WebP image held in memory into RGBA pixels. The header is read first, so the
 * dimensions pass the limits before the pixel buffer is allocated, and libwebp then writes into
 * that buffer directly. Each failure comes back as a RenderError.
 */
#include "image_decoders.h"

#include <webp/decode.h>

#include <string>

namespace vl_render::decoders {
namespace {

// Indexed by the numeric VP8StatusCode, so the order must follow libwebp's enum; a code past the
// end gets the generic text.
constexpr const char* kStatusTexts[] = {
    "ok", "out of memory", "invalid parameter", "bitstream error", "unsupported feature",
    "suspended", "user abort", "not enough data",
};

std::string status_text(VP8StatusCode code) {
  const auto i = static_cast<std::size_t>(code);
  return i < std::size(kStatusTexts) ? std::string("WebP: ") + kStatusTexts[i] : "WebP error";
}

}  // namespace

Decoded decode_webp(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  WebPDecoderConfig config;
  // Fails when the header compiled against and the library linked have incompatible ABIs.
  if (!WebPInitDecoderConfig(&config)) {
    return vl::Err(RenderError{"WebP decoder version mismatch", std::nullopt, {}});
  }
  if (VP8StatusCode s = WebPGetFeatures(bytes.data(), bytes.size(), &config.input); s != VP8_STATUS_OK) {
    return vl::Err(RenderError{status_text(s), std::nullopt, {}});
  }
  if (auto too_large = check_size(static_cast<std::uint64_t>(config.input.width),
                                  static_cast<std::uint64_t>(config.input.height), limits)) {
    return vl::Err(std::move(*too_large));
  }
  RgbaImage image;
  image.width = static_cast<std::uint32_t>(config.input.width);
  image.height = static_cast<std::uint32_t>(config.input.height);
  image.pixels.resize(std::size_t{image.width} * image.height * 4);
  // Decode straight into our buffer.
  config.output.colorspace = MODE_RGBA;
  // Marks the buffer as ours: libwebp writes into it, and WebPFreeDecBuffer below leaves it alone.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.pixels.data();
  // Stride counts bytes, not pixels: a row of 100 pixels takes 400.
  config.output.u.RGBA.stride = static_cast<int>(image.width * 4);
  config.output.u.RGBA.size = image.pixels.size();
  const VP8StatusCode s = WebPDecode(bytes.data(), bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (s != VP8_STATUS_OK) return vl::Err(RenderError{status_text(s), std::nullopt, {}});
  return image;
}

}  // namespace vl_render::decoders
