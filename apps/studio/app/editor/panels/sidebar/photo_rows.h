#pragma once
// Rows of the photo panel: the search row, the grid's photo tiles and the one-line credit of the
// photo the project uses.

#include "app/editor/panels/sidebar/photo_panel_state.h"
#include "ui/context.h"
#include "vl_json/value.h"

#include <optional>
#include <string>
#include <vector>

namespace vorelle::ui {
class ImageCache;
}

namespace vorelle::sidebar::unsplash {

// "Search" and the query field. True when a search is asked for: the button was clicked, or the
// field gave the focus up in a frame in which Enter was pressed.
bool search_row(ui::Context& ctx, std::string& query);

// "Downloading…" for the photo being downloaded, else "Photo by " and its author (nothing after
// it when it has none).
std::string tile_text(const Photo& photo, const std::optional<std::string>& downloading);

// One tile `side` wide per photo of the state, `columns` a row (the grid rows end here). The
// tile downloading carries the progress ring and ignores clicks; a click on any other tile but
// the selected one puts a copy of its photo into `pending`. `rects`, when given, receives where
// each tile lies.
void photo_tiles(ui::Context& ctx, ui::ImageCache& images, const PanelState& state,
                 const std::optional<std::string>& selected_id, float side, std::optional<Photo>& pending,
                 unsigned columns, std::vector<ui::Rect>* rects = nullptr);

// "Photo by", the photographer (a link to the author's page when the value has one), "on" and
// "Unsplash" linking to the photo's page or else the site's home, every link with the referral
// query. `photo` is the project's background value; a piece it lacks or holds as no text falls
// back.
void credit_line(ui::Context& ctx, const vl_json::Value& photo);

}  // namespace vorelle::sidebar::unsplash
