#pragma once
// SVG artwork the agent wrote, drawn into a PNG picture and added to the package's media.

#include "vl_core/result.h"
#include "vl_project/media.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vl_services::host {

inline constexpr std::size_t kLargestSvgBytes = 400'000;
// The longer side a small drawing is enlarged to; larger drawings keep their size up to 4,096.
inline constexpr std::uint32_t kSvgPictureTarget = 1600;

struct SvgPicture {
  std::vector<std::uint8_t> png;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Draws `svg` on a transparent picture whose longer side is `target` pixels, or the drawing's own
// size when larger, and at most 4,096. Text without a family is Inter; faces come from the
// program's SVG fonts. The SVG has no base file: it can reach no file or other outside resource
// (only data: pictures draw). Errors: "the SVG is too large ({} KB; at most 400 KB)", "that is
// not SVG that can be drawn: {}", "the SVG has no size: give it a viewBox or a width and height",
// "the SVG is too large to draw", "could not write the image: {}".
vl::Result<SvgPicture, std::string> render_svg(std::string_view svg, std::uint32_t target);

// "card-{:08x}.png" with the low 32 bits of the 64-bit FNV-1a hash of the text: the same text
// always gives the same name.
std::string svg_picture_name(std::string_view svg);

// Draws `svg` at the 1,600-pixel target and adds the picture to the package's media as an image.
// The PNG passes through a folder of its own in the temporary folder, made private to this user
// so that no one else can plant a file or link under its name.
vl::Result<vl_project::MediaItem, std::string> add_svg_picture(const std::filesystem::path& project_folder,
                                                               std::string_view svg);

}  // namespace vl_services::host
