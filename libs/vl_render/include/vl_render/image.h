#pragma once
// Image files into premultiplied GPU textures. The format is recognised from the content
// (PNG, JPEG, WebP, GIF's first frame), never from the file name.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "vl_core/result.h"
#include "vl_render/gpu.h"
#include "vl_render/render_error.h"

namespace vl_render {

// 8-bit RGBA, rows top to bottom, packed, straight alpha until premultiplied.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
  friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

// Pictures are refused before decoding when a side exceeds `max_side` or the pixel count
// exceeds `max_pixels`, so a small file cannot ask for gigabytes.
struct ImageLimits {
  std::uint32_t max_side = 16384;
  std::uint64_t max_pixels = std::uint64_t{1} << 27;  // 512 MiB of RGBA
};

// Decodes to 8-bit RGBA whatever the file's colour type and depth (grey and palette gain
// red, green and blue; missing alpha becomes 255). Orientation metadata is not applied.
vl::Result<RgbaImage, RenderError> decode_image_rgba(std::span<const std::uint8_t> bytes,
                                                     const ImageLimits& limits = {});

// Decodes as `format` only, for callers that go by a file's name: content of another format
// fails as that format's decoder reports it.
enum class ImageFormat : std::uint8_t { Png, Jpeg, Webp, Gif };
vl::Result<RgbaImage, RenderError> decode_image_as(std::span<const std::uint8_t> bytes, ImageFormat format,
                                                   const ImageLimits& limits = {});

// Encodes 8-bit RGBA (stored as given, alpha included) as a PNG file's bytes.
vl::Result<std::vector<std::uint8_t>, RenderError> encode_png(const RgbaImage& image);

// Encodes the red, green and blue of 8-bit RGBA (alpha dropped) as a baseline JPEG file's bytes,
// every channel at full resolution (no chroma subsampling), with the standard's example
// quantisation tables scaled for `quality` (1 to 100).
vl::Result<std::vector<std::uint8_t>, RenderError> encode_jpeg(const RgbaImage& image, int quality);

// Every channel of a pixel whose alpha a is below 255 becomes (c a + 127) / 255.
void premultiply(std::span<std::uint8_t> rgba);

// Decodes, premultiplies and uploads; pictures beyond the GPU's largest texture are refused.
vl::Result<GpuTexture, RenderError> decode_image_texture(const Gpu& gpu,
                                                         std::span<const std::uint8_t> bytes,
                                                         std::string_view label);

// Reads the whole file (a read failure is the file system's own text) and decodes it, with
// the path as the label.
vl::Result<GpuTexture, RenderError> load_image_rgba(const Gpu& gpu,
                                                    const std::filesystem::path& path);

}  // namespace vl_render
