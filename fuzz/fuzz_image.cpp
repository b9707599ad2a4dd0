// Image files come from the user and from archives: any bytes decode without a fault, by
// content or as each named format, and a decoded picture has exactly width x height x 4 bytes.
// The limits are small so that the fuzzer spends its time in the decoders, not in allocation.
#include "vl_image/decode.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

void check(const vl::Result<vl::RgbaImage, vl_image::ImageError>& image, const vl_image::ImageLimits& limits) {
  if (!image) return;
  const std::uint64_t w = image->width, h = image->height;
  if (w == 0 || h == 0 || w > limits.max_side || h > limits.max_side || w * h > limits.max_pixels) std::abort();
  if (image->pixels.size() != w * h * 4) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const vl_image::ImageLimits limits{4096, std::uint64_t{1} << 22};
  check(vl_image::decode_image_rgba(bytes, limits), limits);
  using F = vl_image::ImageFormat;
  for (F format : {F::Png, F::Jpeg, F::Webp, F::Gif}) check(vl_image::decode_image_as(bytes, format, limits), limits);
  return 0;
}
