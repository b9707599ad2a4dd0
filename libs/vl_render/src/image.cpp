#include "vl_render/image.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "image_decoders.h"

namespace vl_render {
namespace {

using Decoder = decoders::Decoded (*)(std::span<const std::uint8_t>, const ImageLimits&);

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
  return bytes.size() >= offset + magic.size() &&
         std::memcmp(bytes.data() + offset, magic.data(), magic.size()) == 0;
}

}  // namespace

namespace decoders {

std::optional<RenderError> check_size(std::uint64_t width, std::uint64_t height,
                                      const ImageLimits& limits) {
  if (width <= limits.max_side && height <= limits.max_side && width * height <= limits.max_pixels) {
    return std::nullopt;
  }
  return RenderError{"picture of " + std::to_string(width) + " x " + std::to_string(height) +
                         " is too large (at most " + std::to_string(limits.max_side) +
                         " pixels a side and " + std::to_string(limits.max_pixels) + " pixels)",
                     std::nullopt, {}};
}

}  // namespace decoders

vl::Result<RgbaImage, RenderError> decode_image_rgba(std::span<const std::uint8_t> bytes,
                                                     const ImageLimits& limits) {
  for (const Signature& s : kSignatures) {
    if (!has_at(bytes, s.offset, s.magic)) continue;
    if (s.offset == 8 && !has_at(bytes, 0, "RIFF")) continue;
    return s.decode(bytes, limits);
  }
  return vl::Err(RenderError{"the image format could not be determined", std::nullopt, {}});
}

vl::Result<RgbaImage, RenderError> decode_image_as(std::span<const std::uint8_t> bytes, ImageFormat format,
                                                   const ImageLimits& limits) {
  constexpr Decoder kByFormat[] = {decoders::decode_png, decoders::decode_jpeg, decoders::decode_webp,
                                   decoders::decode_gif};
  static_assert(std::size(kByFormat) == std::size_t(ImageFormat::Gif) + 1, "decoder table out of sync");
  return kByFormat[static_cast<std::size_t>(format)](bytes, limits);
}

void premultiply(std::span<std::uint8_t> rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 255) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + 127) / 255);
    }
  }
}

vl::Result<GpuTexture, RenderError> decode_image_texture(const Gpu& gpu,
                                                         std::span<const std::uint8_t> bytes,
                                                         std::string_view label) {
  ImageLimits limits;
  limits.max_side = std::min(limits.max_side, gpu.max_texture_size());
  auto image = decode_image_rgba(bytes, limits);
  if (!image) return vl::Err(image.error());
  premultiply(image->pixels);
  return gpu.upload_rgba(image->width, image->height, image->pixels, label);
}

vl::Result<GpuTexture, RenderError> load_image_rgba(const Gpu& gpu,
                                                    const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    return vl::Err(RenderError{std::make_error_code(std::errc::is_a_directory).message(),
                               std::nullopt, {}});
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return vl::Err(RenderError{std::generic_category().message(errno), std::nullopt, {}});
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (in.bad()) return vl::Err(RenderError{"read failed", std::nullopt, {}});
  return decode_image_texture(gpu, bytes, path.string());
}

}  // namespace vl_render
