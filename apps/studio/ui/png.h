#pragma once
// PNG reading and writing for icons, images and screenshots (8-bit RGBA).

#include "ui/runner.h"
#include "vl_core/image.h"
#include "vl_core/result.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace vorelle::ui {

// Any PNG, converted to 8-bit RGBA; the failure text otherwise.
vl::Result<vl::RgbaImage, std::string> decode_png(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::optional<std::string> write_png(const std::filesystem::path& path, const vl::RgbaImage& image);
// The current framebuffer, top row first.
vl::RgbaImage read_framebuffer(int width, int height);

}  // namespace vorelle::ui
