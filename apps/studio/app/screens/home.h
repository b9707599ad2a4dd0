#pragma once
// The start screen's state, and the shell's pieces its recent-projects panel shows: the header
// buttons, the recent project cards, the template cards and the card they share. Each piece
// writes the frame's start action.

#include "app/base/laid_out.h"
#include "app/editor/panels/mic_meter.h"
#include "app/screens/agent_hosts.h"
#include "app/screens/recorder/source_refresh.h"
#include "app/screens/start_action.h"
#include "app/screens/thumbnails.h"
#include "ui/context.h"
#include "ui/textures.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::screens {

using Clock = std::chrono::steady_clock;

// The start screen's state from frame to frame, made anew at every visit: the constructor is
// the one way to make it, and the caller then refreshes the capture sources on it.
struct Home {
  Home();

  std::optional<recorder::SourceKind> source_kind;  // the last tile chosen, drawn selected
  recorder::PickerSources sources;
  std::optional<std::string> camera_id;      // none: no camera
  std::optional<std::string> microphone_id;  // none: no microphone
  bool record_system_audio = false;
  std::uint64_t countdown_ms = 5000;  // 0, 3000, 5000 or 10000; never saved
  std::optional<vl::Receiver<recorder::DiscoveryMsg>> discovery;  // while a discovery run is out
  bool glyphs_warm = false;  // the texts were laid out since the last run started or answered
  std::optional<screens::ThumbnailJob> thumbnails;
  std::optional<panels::MicMeter> mic_monitor;
  // The hint line above the bar, shown for 4 s.
  std::optional<std::string> hint;
  Clock::time_point hint_shown_at{};
  bool panel_open = false;      // the recent-projects panel
  bool templates_mode = false;  // the panel lists templates
  std::optional<Clock::time_point> panel_closed_at;
  ui::Rect panel_rect = base::kNotLaidOut;
  std::optional<std::size_t> card_scroll_to;
  ui::Rect bar_rect = base::kNotLaidOut;
  float bar_width = 950;     // the row's width measured at the end of the last frame
  float window_height = 82;  // what the start window asks the shell for
  // The templates list's pictures, by path.
  std::map<std::filesystem::path, std::optional<ui::Texture>> user_template_pictures;
  std::map<std::string, ui::Texture> story_pictures;
  std::optional<vl::Receiver<screens::ClaudeCodeState>> claude_code_rx;
  screens::ClaudeCodeState claude_code_state;
  // The clock the hint and the panel are timed by; tests replace it.
  std::function<Clock::time_point()> now = [] { return Clock::now(); };

  // Shows a hint at once in place of any other; its 4 s count from now.
  void set_notice(std::string text) {
    hint = std::move(text);
    hint_shown_at = now();
  }
  recorder::DiscoveryTarget discovery_target() { return {sources, discovery, glyphs_warm}; }
};

}  // namespace vorelle::screens

namespace vorelle::screens {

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
void choice_row(ui::Context& ctx, ui::Vec2 at, screens::Home& home, std::optional<screens::StartAction>& action);

// Lays cards out from left to right in rows that wrap inside `area`, `gap` apart.
struct CardFlow {
  ui::Rect area;
  float x = 0, y = 0;
  float gap = 14;
  ui::Vec2 next();
};

// One card per project with the thumbnail the job holds for it; the card at `scroll_to`
// scrolls the enclosing area so that it sits at the left edge.
void recent_cards(ui::Context& ctx, CardFlow& flow, const std::vector<std::filesystem::path>& recent,
                  const ThumbnailJob* thumbnails, std::optional<std::size_t> scroll_to,
                  std::optional<screens::StartAction>& action);
void template_gallery(ui::Context& ctx, CardFlow& flow, screens::Home& home, ui::TextureStore* textures,
                      std::optional<screens::StartAction>& action);

}  // namespace vorelle::screens
