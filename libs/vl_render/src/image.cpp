/*
 * Turns encoded picture bytes, or the file holding them, into a GPU texture with premultiplied
 * alpha. The file path only gathers bytes and then goes through the same in-memory route, with the
 * path as the texture's label.
 */
#include "vl_render/image.h"

#include <fstream>
#include <iterator>

#include "vl_image/decode.h"
#include "vl_image/premultiply.h"

namespace vl_render {

vl::Result<GpuTexture, RenderError> decode_image_texture(const Gpu& gpu,
                                                         std::span<const std::uint8_t> bytes,
                                                         std::string_view label) {
  vl_image::ImageLimits limits;
  // The smaller limit wins, so a picture too big for this GPU fails in decoding, before an upload
  // is tried: limits of 16384 and 8192 give 8192.
  limits.max_side = std::min(limits.max_side, gpu.max_texture_size());
  auto image = vl_image::decode_image_rgba(bytes, limits);
  if (!image) return vl::Err(RenderError{image.error().message, std::nullopt, {}});
  vl_image::premultiply(image->pixels);
  return gpu.upload_rgba(image->width, image->height, image->pixels, label);
}

vl::Result<GpuTexture, RenderError> load_image_rgba(const Gpu& gpu,
                                                    const std::filesystem::path& path) {
  std::error_code ec;
  // With an error code this does not throw; a missing path yields false and is reported by the
  // open below.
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
