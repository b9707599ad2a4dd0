#pragma once
// Titles and overlays: the text clips and the pictures and videos that the user places over
// the recording on item tracks. They live on the timeline's clock. Titles are rasterised by the
// text engine and kept per clip until what they show changes; pictures are loaded once per
// media item and videos keep their decoder between frames (all in the session's ItemSources).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vl_engine/timeline_segments.h"
#include "vl_engine/tracks/clip_animation.h"
#include "vl_project/tracks.h"
#include "vl_render/frame.h"
#include "vl_render/gpu.h"
#include "vl_render/text/layouts.h"
#include "vl_session/item_sources.h"

namespace vl_session::tracks {

// A clip shown at the time asked for: a copy of it, where it starts on the timeline and the
// state of its entrance and exit animations.
struct ActiveClip {
  vl_project::Clip clip;
  double start_ms = 0;
  vl_engine::tracks::ClipLook anim;
};

// The clips shown at timeline time `t`, bottom first: tracks from the last to the first (the
// first track of the list is on top), hidden ones skipped, each track's clips in list order. A
// clip pinned to a moment of the recording starts where that moment plays; it is not shown when
// no segment plays it.
std::vector<ActiveClip> active_clips(std::span<const vl_project::Track> tracks,
                                     std::span<const vl_engine::TimelineSegment> segments, double t);

// The rectangle `r` moved and scaled about its centre by an animation state, in a frame of
// `width` x `height`.
vl::Rect animate(const vl::Rect& r, const vl_engine::tracks::ClipLook& look,
                             std::uint32_t width, std::uint32_t height);

// The text engine's request for a title in its animation state, in a frame of `width` x `height`.
vl_render::text::TextBlock title_block(const vl_project::TextStyle& style, const vl_engine::tracks::ClipLook& look,
                                       std::uint32_t width, std::uint32_t height);
// What the title image of `block` depends on.
std::string title_key(const vl_project::TextStyle& style, const vl_render::text::TextBlock& block,
                      std::uint32_t width, std::uint32_t height);
// Where a title image of `w` x `h` goes before its animation: the text (not its padding) starts,
// centres or ends at the style's x and is centred on its y.
vl::Rect title_rect(const vl_project::TextStyle& style, double w, double h, std::uint32_t width,
                                std::uint32_t height);

// Where a picture of aspect `aspect` (width / height) is drawn for a placement: "full" covers the
// frame, cropping the picture (`uv`); the others fit it whole in their box.
struct OverlayFit {
  vl::Rect uv{0, 0, 1, 1};
  vl::Rect dst;
  bool full = false;  // no rounded corners, no shadow
};
OverlayFit overlay_fit(const std::optional<std::string>& placement, const std::optional<vl_project::Rect>& rect01,
                       double aspect, std::uint32_t width, std::uint32_t height);

// What draws the items: where the package is, the frame's size and time, and the decode width
// limit handed to overlay videos.
struct ItemFrame {
  const vl_render::Gpu* gpu = nullptr;
  std::filesystem::path package_folder;
  double t = 0;
  std::uint32_t width = 0, height = 0;
  std::optional<std::uint32_t> max_width;
};

// Appends one overlay layer per clip that can be drawn, in order, and returns where each was
// drawn. Problems leave a clip undrawn (and without a box), never fail the frame.
ItemBoxes item_layers(ItemSources& items, const ItemFrame& frame, const std::vector<ActiveClip>& clips,
                 std::vector<vl_render::Layer>& layers);

}  // namespace vl_session::tracks
