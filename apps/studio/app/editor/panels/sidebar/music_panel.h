#pragma once
// The music panel under the audio section's source strip: the Jamendo search with its filters,
// the favourites, the recent tracks and the pasted-link import. It polls its workers every
// frame whatever tab shows and returns at most one chosen file name a frame (a file in the
// assets folder, or a library track's catalogue path); it never writes the project.

#include "app/editor/panels/sidebar/audio_section_state.h"
#include "ui/context.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace vorelle::ui {
class ImageCache;
}

namespace vorelle::sidebar::music {

// The hints of the empty lists.
inline constexpr std::string_view kNoFavorites =
    "No favorites yet. Tap the heart on a track in Library or Jamendo, or Add to favorites on your own track, to keep "
    "it here for every project.";
inline constexpr std::string_view kNoRecent = "Jamendo tracks you add to a video show here.";

// `current_file`: the music now chosen (the selected part's file, else the background audio).
// `controls` receives where the rows and buttons lie ("inspector track <id>", "inspector heart
// <id>", "inspector page <id>", "inspector Load more").
std::optional<std::string> panel(ui::Context& ctx, AudioSectionState& section, ui::ImageCache& images,
                                 const std::filesystem::path& assets, const std::optional<std::string>& current_file,
                                 std::map<std::string, ui::Rect>& controls);

}  // namespace vorelle::sidebar::music
