#pragma once
// The home of the start screen: the row of choices, the recent project cards, the template
// gallery and the card they share. Each piece writes the frame's start action.

#include "app/start_action.h"
#include "ui/context.h"
#include "ui/textures.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::app {

// The start screen's state, made anew at every visit.
struct Home {
  int mode = 0;                // the capture mode tile chosen
  float wanted_height = 82;    // the height the start bar asks for, points
  bool show_templates = false; // the templates view is selected
  bool home_open = false;      // the home section is shown
  std::optional<std::pair<std::string, std::chrono::steady_clock::time_point>> notice;
  // Rebuilt from Recent by the start bar when dropped (after a recent project went to the Trash).
  std::optional<std::vector<std::filesystem::path>> recent_cards;
  std::map<std::filesystem::path, std::optional<ui::Texture>> user_template_pictures;
  std::map<std::string, ui::Texture> story_pictures;
  std::map<std::filesystem::path, ui::Texture> previews;  // recent projects' pictures
  std::vector<std::filesystem::path> previews_loading;
  // Where the bar and the home section were drawn this frame (points), for the window's shape.
  ui::Rect bar_rect, home_rect;
  bool home_shown = false;
  // Opens or closes the home section; the start bar then asks for its height.
  void set_home_open(bool open) {
    home_open = open;
    wanted_height = open ? 82 + 8 + 430 : 82;
  }
  void set_notice(std::string text) { notice.emplace(std::move(text), std::chrono::steady_clock::now()); }
  static Home make();
};

}  // namespace vorelle::app

namespace vorelle::home {

struct CardResult {
  ui::Response response;
  bool trash_clicked = false;
};

// One card of 176 x 150 at `at`: preview picture, title, age line and a trash button.
CardResult project_card(ui::Context& ctx, ui::Vec2 at, const std::filesystem::path& path,
                        std::optional<ui::Texture> picture, bool busy, ui::Rect visible);
// "#rrggbb" with an alpha, premultiplied, as the toolkit's packed colour.
std::uint32_t hex_color(std::string_view text, std::uint8_t alpha);
// "12 min ago", "3 h ago", "2 d ago" for an age in seconds (a future time reads 0 min).
std::string age_text(std::int64_t seconds);
// The rows of texture co-ordinates that fill a 176 x 110 area with a picture of aspect `a`
// (covering it, cut about the centre): {u0, v0, u1, v1}.
std::array<float, 4> cover_uv(float aspect);
// A user template picture's stored size: fitted into 528 x 330, aspect kept.
std::pair<int, int> fit_template_picture(int width, int height);

// The row of choices (Templates or Recent, Open, New) at `at`.
void choice_row(ui::Context& ctx, ui::Vec2 at, app::Home& home, std::optional<app::StartAction>& action);

// Lays cards out from left to right in rows that wrap inside `area`.
struct CardFlow {
  ui::Rect area;
  float x = 0, y = 0;
  ui::Vec2 next();
};

void recent_cards(ui::Context& ctx, CardFlow& flow, const std::vector<std::filesystem::path>& recent, app::Home& home,
                  std::optional<app::StartAction>& action);
// The stand-in start bar's preview loader: the package's preview picture, uploaded.
std::optional<ui::Texture> load_preview(ui::TextureStore* textures, const std::filesystem::path& package);
void template_gallery(ui::Context& ctx, CardFlow& flow, app::Home& home, ui::TextureStore* textures,
                      std::optional<app::StartAction>& action);

}  // namespace vorelle::home
