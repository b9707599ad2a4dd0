// Pictures the compositor writes on the CPU: the cover's inside into an idle target, and the
// parts of pictures made only where they are read.

#include <algorithm>

#include "compositor_state.h"

namespace vl_render {
namespace {

// Threads besides the drawing one that fill a picture on the CPU, which joins them once it has
// issued what is drawn around the picture.
constexpr std::size_t kFillHelpers = 5;

// Row `y` of a picture made where read: memory a decoder was given to write its pictures in,
// held read-only for what samples it, written here in the decoder's place.
std::uint8_t* picture_row(const detail::TextureObject& picture, std::uint32_t y) {
  return const_cast<std::uint8_t*>(picture.host_frame.pixels) + y * picture.host_frame.row_bytes;
}

}  // namespace

// The rows of `target` where they lie in host memory and no frame still draws into it or
// samples it, so the CPU may read or write them.
std::optional<TargetRows> Compositor::State::idle_rows(const RenderTexture& target) {
  if (!target.texture) return std::nullopt;
  const detail::TextureObject& object = *target.texture.object_;
  if (!object.host || !object.host_frame) return std::nullopt;
  if (!detail::finished(target.drawn.get()) || !detail::finished(object.last_drawn.get())) return std::nullopt;
  return TargetRows{object.host->pixels(), object.host_frame.row_bytes};
}

// A decoder's picture in host memory, which the CPU may read whenever it is sampled.
std::optional<PictureRows> Compositor::State::rows_on_host(const GpuTexture& texture) {
  const detail::TextureObject& picture = *texture.object_;
  if (!picture.written_on_host || !picture.host_frame) return std::nullopt;
  return PictureRows{picture.host_frame.pixels, picture.host_frame.row_bytes, picture.width, picture.height};
}

// Whether the inside of picture quad `q`, as a cover, is filled on the CPU: its picture lies
// in host memory, where the CPU may read it.
bool Compositor::State::fills_cover(const QuadDraw& q) {
  if (!q.texture) return false;
  const detail::TextureObject& picture = *q.texture.object_;
  return picture.written_on_host && picture.host_frame && fills_on_cpu(q.params, picture.width, picture.height);
}

// Starts writing the inside of the cover, picture quad `q`, but for `hidden`, into the idle
// target's rows on the CPU where the picture lies in host memory (from its rows where it is
// made only where read); `fill_workers` finish it. False where the rasteriser is to draw it.
bool Compositor::State::start_cover_fill(const QuadDraw& q, const PixelBox& box, const PixelBox& hidden,
                                         TargetRows into) {
  if (!fills_cover(q)) return false;
  const detail::TextureObject& picture = *q.texture.object_;
  if (!fill_workers) fill_workers = std::make_unique<BandWorkers>(kFillHelpers);
  if (picture.made_where_read && !picture.made_where_read->whole) {
    start_picture_fill(*picture.made_where_read->rows, picture.width, picture.height, q.params, box, hidden, into,
                       *fill_workers);
  } else {
    start_picture_fill({picture.host_frame.pixels, picture.host_frame.row_bytes, picture.width, picture.height},
                       q.params, box, hidden, into, *fill_workers);
  }
  return true;
}

// Pictures made only where read get made where this frame's quads sample them, before
// anything draws: whole, but for the cover filled from its rows, whose quad the rasteriser
// draws only around the filled box (its rounded edges), which needs only the texels there.
void Compositor::State::make_read_pictures(const std::vector<QuadDraw>& quads, std::uint32_t w, std::uint32_t h) {
  std::optional<OpaqueCover> cover;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const QuadDraw& q = quads[i];
    if (!q.texture || !q.texture.object_->made_where_read || q.texture.object_->made_where_read->whole) continue;
    if (!cover) cover = largest_opaque_cover(quads, w, h).value_or(OpaqueCover{quads.size(), {}});
    const bool filled = i == cover->index && idle_rows(targets[current]) && fills_cover(q);
    if (!filled) {
      make_for(q);
      continue;
    }
    const PixelBox drawn = drawn_box(q.params, w, h), box = cover->box;
    const PixelBox edges[] = {{drawn.x0, drawn.y0, drawn.x1, box.y0},
                              {drawn.x0, box.y1, drawn.x1, drawn.y1},
                              {drawn.x0, box.y0, box.x0, box.y1},
                              {box.x1, box.y0, drawn.x1, box.y1}};
    for (const PixelBox& e : edges) {
      make_texels(*q.texture.object_, texels_sampled(q.params, intersection(e, drawn), q.texture.width(),
                                                     q.texture.height()));
    }
  }
}

// Makes what quad `q` reads of its picture, where that is made only where read: a blur
// region its part of the picture, anything else all of it.
void Compositor::State::make_for(const QuadDraw& q) {
  if (!q.texture || !q.texture.object_->made_where_read || q.texture.object_->made_where_read->whole) return;
  if (const auto blurred = texels_read_by_blur(q.params, q.texture.width(), q.texture.height())) {
    make_texels(*q.texture.object_, *blurred);
  } else {
    make_whole(*q.texture.object_);
  }
}

void Compositor::State::make_whole(const detail::TextureObject& picture) {
  auto& made = *picture.made_where_read;
  if (!fill_workers) fill_workers = std::make_unique<BandWorkers>(kFillHelpers);
  constexpr std::uint32_t kRowsPerPiece = 32;
  fill_workers->run((picture.height + kRowsPerPiece - 1) / kRowsPerPiece, [&picture, &made](std::size_t piece) {
    const auto first = std::uint32_t(piece) * kRowsPerPiece;
    for (std::uint32_t y = first; y < std::min(first + kRowsPerPiece, picture.height); ++y) {
      made.rows->convert_row(y, 0, picture.width, picture_row(picture, y));
    }
  });
  made.whole = true;
  made.made.clear();
}

void Compositor::State::make_texels(const detail::TextureObject& picture, const PixelBox& texels) {
  if (texels.empty()) return;
  auto& made = *picture.made_where_read;
  const std::array<std::int32_t, 4> box{texels.x0, texels.y0, texels.x1, texels.y1};
  for (const auto& m : made.made) {
    if (m[0] <= box[0] && m[1] <= box[1] && m[2] >= box[2] && m[3] >= box[3]) return;  // made already
  }
  for (auto y = std::uint32_t(texels.y0); y < std::uint32_t(texels.y1); ++y) {
    made.rows->convert_row(y, std::uint32_t(texels.x0), std::uint32_t(texels.x1),
                           picture_row(picture, y) + std::size_t(texels.x0) * 4);
  }
  made.made.push_back(box);
}

}  // namespace vl_render
