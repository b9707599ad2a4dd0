/*
 * Decodes the first frame of a GIF held in memory, using giflib. The library pulls its input
 * through read_bytes, and first_frame walks the records up to the first image, reads its rows as
 * palette indices and then paints them onto a transparent canvas. The steps must follow the
 * stream's order, since giflib reads strictly forward. GifCloser releases the handle on every
 * return.
 */
#include "decoders.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace vl_image::decoders {
namespace {

struct Source {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

// The giflib input callback. At the end of the data it returns fewer bytes than asked, which
// giflib treats as a read error; pos never passes the size, so the subtraction cannot wrap.
int read_bytes(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length),
                                              source->bytes.size() - source->pos);
  std::memcpy(out, source->bytes.data() + source->pos, n);
  source->pos += n;
  return static_cast<int>(n);
}

ImageError gif_error(int code) {
  // GifErrorString gives null for a code it does not know.
  const char* text = GifErrorString(code);
  return ImageError{text ? text : "GIF error"};
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
};

// The first frame, placed on the logical screen; what it does not cover stays transparent.
Decoded first_frame(GifFileType* gif, const ImageLimits& limits) {
  // Negative values are raised to 0 before the cast, which would otherwise turn them into huge
  // unsigned numbers.
  if (auto too_large = check_size(static_cast<std::uint64_t>(std::max(gif->SWidth, 0)),
                                  static_cast<std::uint64_t>(std::max(gif->SHeight, 0)), limits)) {
    return vl::Err(std::move(*too_large));
  }
  // Palette indices are 0 to 255, so -1 matches none and means no transparent colour.
  int transparent = -1;
  GifRecordType record;
  do {
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return vl::Err(gif_error(gif->Error));
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return vl::Err(gif_error(gif->Error));
      // block[0] is the block's length and the data starts at block[1]. Bit 0 of the flags says
      // that a transparent index is given, in the fourth data byte; the length test guards that
      // read.
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) {
        transparent = block[4];
      }
      // The remaining sub-blocks must be consumed before the next record type can be read; a null
      // block marks the end.
      while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return vl::Err(gif_error(gif->Error));
      }
    }
  } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
  if (record == TERMINATE_RECORD_TYPE) {
    return vl::Err(ImageError{"GIF holds no image"});
  }
  if (DGifGetImageDesc(gif) == GIF_ERROR) return vl::Err(gif_error(gif->Error));

  const GifImageDesc& desc = gif->Image;
  // A frame's own palette takes precedence over the screen's.
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map) return vl::Err(ImageError{"GIF without a colour map"});
  if (auto too_large = check_size(static_cast<std::uint64_t>(std::max(desc.Width, 0)),
                                  static_cast<std::uint64_t>(std::max(desc.Height, 0)), limits)) {
    return vl::Err(std::move(*too_large));
  }
  const int frame_w = desc.Width, frame_h = desc.Height;
  // The picture spans both the screen and the frame: each within the limits can still make a
  // picture beyond them, and a picture with no pixels is no picture.
  const auto picture_w = static_cast<std::uint64_t>(std::max({gif->SWidth, frame_w, 0}));
  // A 100 x 50 screen with a 60 x 80 frame gives a 100 x 80 picture. The frame's offset is not
  // added, so an offset frame may be clipped below.
  const auto picture_h = static_cast<std::uint64_t>(std::max({gif->SHeight, frame_h, 0}));
  if (picture_w == 0 || picture_h == 0) return vl::Err(ImageError{"GIF holds an empty image"});
  if (auto too_large = check_size(picture_w, picture_h, limits)) return vl::Err(std::move(*too_large));
  std::vector<GifPixelType> indices(static_cast<std::size_t>(frame_w) * frame_h);
  // Interlaced frames arrive in four passes of rows.
  static constexpr int kPassStart[] = {0, 4, 2, 1}, kPassStep[] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = desc.Interlace ? kPassStart[pass] : 0;
    const int step = desc.Interlace ? kPassStep[pass] : 1;
    // With 10 interlaced rows the passes fill 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
    // 9.
    for (int y = start; y < frame_h; y += step) {
      if (DGifGetLine(gif, indices.data() + static_cast<std::size_t>(y) * frame_w, frame_w) == GIF_ERROR) {
        return vl::Err(gif_error(gif->Error));
      }
    }
  }

  vl::RgbaImage image;
  image.width = static_cast<std::uint32_t>(picture_w);
  image.height = static_cast<std::uint32_t>(picture_h);
  // All zero, so every pixel not painted below has alpha 0.
  image.pixels.assign(std::size_t{image.width} * image.height * 4, 0);
  for (int y = 0; y < frame_h; ++y) {
    const long oy = desc.Top + y;
    if (oy < 0 || oy >= static_cast<long>(image.height)) continue;
    for (int x = 0; x < frame_w; ++x) {
      const long ox = desc.Left + x;
      if (ox < 0 || ox >= static_cast<long>(image.width)) continue;
      const int index = indices[static_cast<std::size_t>(y) * frame_w + x];
      // Transparent pixels keep the zeros, and so do indices beyond the palette, which would read
      // past its colours.
      if (index == transparent || index >= map->ColorCount) continue;
      std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(oy) * image.width + ox) * 4;
      p[0] = map->Colors[index].Red;
      p[1] = map->Colors[index].Green;
      p[2] = map->Colors[index].Blue;
      p[3] = 255;
    }
  }
  return image;
}

}  // namespace

Decoded decode_gif(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  // Declared before the closer and so destroyed after it: giflib holds a pointer to it while the
  // handle is open.
  Source source{bytes, 0};
  int error = 0;
  GifCloser closer{DGifOpen(&source, read_bytes, &error)};
  if (!closer.gif) return vl::Err(gif_error(error));
  return first_frame(closer.gif, limits);
}

}  // namespace vl_image::decoders
