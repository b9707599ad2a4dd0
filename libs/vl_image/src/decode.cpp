/*
 * Chooses the decoder for a picture and returns its result unchanged. The choice comes either from
 * matching the content against a signature table or from the format the caller names, in which
 * case no signature is looked at. The size check shared by the decoders is defined here too.
 */
#include "vl_image/decode.h"

#include <cstring>
#include <string>
#include <string_view>

#include "decoders.h"

namespace vl_image {
namespace {

using Decoder = decoders::Decoded (*)(std::span<const std::uint8_t>, const ImageLimits&);

// magic takes its length from the literal up to the first NUL, so a signature with a zero byte
// inside would be cut short.
struct Signature {
  std::size_t offset;
  std::string_view magic;
  Decoder decode;
};

// RIFF files are WebP only with "WEBP" at byte 8; both parts must match.
constexpr Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1a\n", decoders::decode_png},
    {0, "\xff\xd8\xff", decoders::decode_jpeg},
    {8, "WEBP", decoders::decode_webp},
    {0, "GIF87a", decoders::decode_gif},
    {0, "GIF89a", decoders::decode_gif},
};

bool has_at(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view magic) {
  // The length is tested first, so short or empty input never reaches memcmp.
  return bytes.size() >= offset + magic.size() &&
         std::memcmp(bytes.data() + offset, magic.data(), magic.size()) == 0;
}

}  // namespace

namespace decoders {

std::optional<ImageError> check_size(std::uint64_t width, std::uint64_t height, const ImageLimits& limits) {
  // Testing the sides first keeps the 64-bit product from overflowing. With the default limits
  // 16384 x 8192 just passes, while 16384 x 16384 fails on the pixel count.
  if (width <= limits.max_side && height <= limits.max_side && width * height <= limits.max_pixels) {
    return std::nullopt;
  }
  return ImageError{"picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " is too large (at most " + std::to_string(limits.max_side) + " pixels a side and " +
                    std::to_string(limits.max_pixels) + " pixels)"};
}

}  // namespace decoders

vl::Result<vl::RgbaImage, ImageError> decode_image_rgba(std::span<const std::uint8_t> bytes,
                                                        const ImageLimits& limits) {
  for (const Signature& s : kSignatures) {
    if (!has_at(bytes, s.offset, s.magic)) continue;
    // Offset 8 stands for the WebP entry; another signature at that offset would need RIFF as
    // well.
    if (s.offset == 8 && !has_at(bytes, 0, "RIFF")) continue;
    return s.decode(bytes, limits);
  }
  return vl::Err(ImageError{"the image format could not be determined"});
}

vl::Result<vl::RgbaImage, ImageError> decode_image_as(std::span<const std::uint8_t> bytes, ImageFormat format,
                                                      const ImageLimits& limits) {
  constexpr Decoder kByFormat[] = {decoders::decode_png, decoders::decode_jpeg, decoders::decode_webp,
                                   decoders::decode_gif};
  // Only the count is checked; the table's order must be kept equal to the enum's by hand.
  static_assert(std::size(kByFormat) == std::size_t(ImageFormat::Gif) + 1, "decoder table out of sync");
  return kByFormat[static_cast<std::size_t>(format)](bytes, limits);
}

}  // namespace vl_image
