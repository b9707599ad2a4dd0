#pragma once
// Image files into premultiplied GPU textures; vl_image decodes them, by their content
// (PNG, JPEG, WebP, GIF's first frame), never by the file name.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "vl_core/result.h"
#include "vl_render/gpu.h"
#include "vl_render/render_error.h"

namespace vl_render {

// Decodes, premultiplies and uploads; pictures beyond the GPU's largest texture are refused.
vl::Result<GpuTexture, RenderError> decode_image_texture(const Gpu& gpu,
                                                         std::span<const std::uint8_t> bytes,
                                                         std::string_view label);

// Reads the whole file (a read failure is the file system's own text) and decodes it, with
// the path as the label.
vl::Result<GpuTexture, RenderError> load_image_rgba(const Gpu& gpu,
                                                    const std::filesystem::path& path);

}  // namespace vl_render
