#pragma once
// Captions: the spoken words of the recording's microphone sessions and of the voice-overs,
// shown a page at a time. Words are kept on the recording's clock, so they follow the recorded
// speech through cuts and speed changes. The caption image of the page on screen is cached and
// rasterised again only when what it shows changes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vl_engine/captions.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/config.h"
#include "vl_render/frame.h"
#include "vl_render/gpu.h"
#include "vl_render/text/layouts.h"
#include "vl_session/session_package.h"

namespace vl_session::captions {

struct CaptionsState {
  std::vector<vl_engine::captions::CaptionPage> pages;  // grouped for the style in `highlight`
  std::vector<vl_engine::captions::CaptionWord> words;  // every caption word, by start
  std::optional<std::string> cache_key;                 // what `texture` shows
  vl_render::GpuTexture texture;
  bool highlight = false;  // `pages` were grouped for the highlight style
};

// The caption words of the whole project: each microphone session's transcript shifted by the
// session's start relative to the screen session's (`screen_start_ms`, process clock), and the
// words of each enabled, audible voice-over that fall in the part of its file it plays, moved
// onto the recording's clock through the timeline. Missing transcripts give no words; unreadable
// ones are logged and skipped. The pages are grouped for the configured style.
CaptionsState transcript_for_microphone(const SessionPackage& package, double screen_start_ms,
                                        std::span<const vl_engine::TimelineSegment> segments);

// Groups the words into pages for the highlight style (24 characters, 4 words) or the box
// style (42 characters); without `force`, only when the style changed. Returns `highlight`.
bool regroup(CaptionsState& state, bool highlight, bool force);

// What the caption of recording time `t` asks of the text engine, with the key of its image;
// none when captions are off or no page is shown then. Regroups the pages when the style changed.
struct CaptionDraw {
  vl_render::text::CaptionText request;
  std::string key;
};
std::optional<CaptionDraw> caption_draw(CaptionsState& state, const vl_project::CaptionsConfig& config, double t,
                                        std::uint32_t width, std::uint32_t height);
// Where an image of `w` x `h` goes: inside margins of 0.045 of the height, at `position01`.
vl::Rect caption_rect(vl_project::Point position01, double w, double h, std::uint32_t width,
                                  std::uint32_t height);

// Appends the caption of recording time `t` as one sprite layer, rasterising it only when its
// key changed; nothing when captions are off, no page is shown or no image comes.
void caption_layer(CaptionsState& state, const vl_project::CaptionsConfig& config, const vl_render::Gpu& gpu,
                   double t, std::uint32_t width, std::uint32_t height, std::vector<vl_render::Layer>& layers);

}  // namespace vl_session::captions
