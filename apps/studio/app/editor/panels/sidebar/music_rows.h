#pragma once
// Rows of the audio section and the music panel: a track's credit, the Jamendo search row, the
// pasted-link row and one folder of the built-in music library with its favourite hearts.

#include "ui/context.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/library.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorelle::sidebar::music {

// Where "on Jamendo" leads for a credit without a page of its own.
inline constexpr std::string_view kJamendoHome = "https://www.jamendo.com";

// "Title" by Artist, the licence (a link when the credit has one) and "on Jamendo".
void credit_line(ui::Context& ctx, const vl_services::music::Credit& credit);

// The magnifier button and the query field. True when a search is asked for: the button was
// clicked, or the field gave the focus up in a frame in which Enter was pressed.
bool search_row(ui::Context& ctx, std::string& query);

// "Import" (inert unless `allowed`) and the link field. True when "Import" was clicked, or,
// when the field gave the focus up with Enter, when `allowed`.
bool link_row(ui::Context& ctx, bool allowed, std::string& link);

// One check row per path of `folder` ("folder/…" only), ticked when its track is the current
// file's, with a favourite heart at the right. A click on the heart flips the favourite (and
// saves the library); a click on another row puts its path into `chosen`.
void library_list(ui::Context& ctx, std::span<const std::string> paths, std::string_view folder,
                  const std::optional<std::string>& current_file, vl_services::music::Library& library,
                  std::optional<std::string>& chosen);

}  // namespace vorelle::sidebar::music
