/*
 * Decodes a WebP file into RGBA bytes with libwebp's advanced interface. The header is read first
 * and its size checked against the limits, so that no pixel buffer is allocated for a refused
 * picture; only then does WebPDecode fill the image's own vector. Failures come back as an
 * ImageError.
 */
#include "decoders.h"

#include <webp/decode.h>

#include <string>

namespace vl_image::decoders {
namespace {

// Indexed by VP8StatusCode, so the order must follow that enum.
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
  if (!WebPInitDecoderConfig(&config)) {
    return vl::Err(ImageError{"WebP decoder version mismatch"});
  }
  if (VP8StatusCode s = WebPGetFeatures(bytes.data(), bytes.size(), &config.input); s != VP8_STATUS_OK) {
    return vl::Err(ImageError{status_text(s)});
  }
  if (auto too_large = check_size(static_cast<std::uint64_t>(config.input.width),
                                  static_cast<std::uint64_t>(config.input.height), limits)) {
    return vl::Err(std::move(*too_large));
  }
  vl::RgbaImage image;
  image.width = static_cast<std::uint32_t>(config.input.width);
  image.height = static_cast<std::uint32_t>(config.input.height);
  image.pixels.resize(std::size_t{image.width} * image.height * 4);
  // Decode straight into our buffer.
  config.output.colorspace = MODE_RGBA;
  // libwebp then writes to the given memory and neither allocates nor frees it, so pixels must not
  // be resized before the decode ends.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = image.pixels.data();
  config.output.u.RGBA.stride = static_cast<int>(image.width * 4);
  config.output.u.RGBA.size = image.pixels.size();
  const VP8StatusCode s = WebPDecode(bytes.data(), bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (s != VP8_STATUS_OK) return vl::Err(ImageError{status_text(s)});
  return image;
}

}  // namespace vl_image::decoders
