#pragma once
// One track of the music panel's Jamendo, Favorites and Recent lists: the cover, the name and a
// second line (the artist and licence, or the download's progress), the duration, the heart
// and, for Jamendo tracks, the button to the track's page. It only reports its clicks; the
// panel acts on them after the list.

#include "ui/context.h"
#include "vl_services/music/track.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vorelle::ui {
class ImageCache;
}

namespace vorelle::sidebar::music {

inline constexpr float kTrackRowHeight = 52;

struct TrackRowState {
  bool in_use = false;       // the track is the music now chosen
  bool downloading = false;  // the running music job downloads it
  std::optional<float> progress;  // the job's fraction; none while it is unknown
  bool favourite = false;
  std::optional<std::filesystem::path> cover;
};

struct TrackRowClicks {
  bool heart = false, page = false, row = false;
  ui::Rect row_rect, heart_rect, page_rect;  // where they lie (no page button: an empty rect)
};

// "3:07"; empty for 0.
std::string track_duration(std::uint32_t seconds);
// "Downloading…", or "Downloading… 42 %" once the fraction is known.
std::string downloading_text(std::optional<float> progress);
// The artist, then " · " and the licence name when there is one.
std::string track_second_line(const vl_services::music::Track& track);

TrackRowClicks track_row(ui::Context& ctx, ui::ImageCache& images, const vl_services::music::Track& track,
                         const TrackRowState& state);

}  // namespace vorelle::sidebar::music
