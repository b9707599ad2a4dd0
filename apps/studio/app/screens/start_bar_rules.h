#pragma once
// The arithmetic of the start bar, apart from its drawing: the request a tile builds, the bar's
// span and measured width, the chips' labels, the window height it asks for, the hint's life and
// the recent-projects panel's height and pages.

#include "app/screens/home.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorelle::screens {
// The request of the current choices: the first primary display (else the first, else none).
recorder::RecordingRequest build_request(const screens::Home& home, recorder::SourceKind kind);
// The name of the entry with exactly this id, else `fallback`.
std::string device_label(const std::vector<recorder::DeviceEntry>& list, const std::optional<std::string>& id,
                         std::string_view fallback);
// The microphone a test asks for: the first whose name holds `wanted`; none without a match.
std::optional<std::string> test_microphone(const std::vector<recorder::DeviceEntry>& microphones, std::string_view wanted);
}  // namespace vorelle::screens

namespace vorelle::screens {

inline constexpr std::chrono::milliseconds kHintLife{4000};
inline constexpr std::chrono::milliseconds kPanelClosing{450};

// The bar: `width` = min(bar_width, available - 20), centred, 62 high and 10 above the bottom.
ui::Rect bar_span(ui::Rect root, float bar_width);
// The row's measured width for the next frame, stored only when it moved by more than 0.5.
// True when it was stored.
bool keep_bar_width(screens::Home& home, float button_right);

struct HeightInputs {
  bool hint = false;
  bool panel = false;     // open or closing
  bool popup_or_pointer = false;  // a popup is open or the pointer rests on a chip or button
  bool button_held = false;
  // From the top of the tallest open menu to the window's bottom, with a margin above it: a menu
  // above the bar taller than a menu's room grows the window to hold it whole.
  float menu_reach = 0;
};
// 82 bar only, 118 with the hint, 323 with the panel, 720 (or the menu's reach) with a menu; only
// growing while a button is held.
float next_window_height(float current, HeightInputs in);

// The hint line: 520 x 28, or as wide as the hint's 13-point text and 14 points each side when
// that is wider; centred over the bar, its bottom 8 above the bar's top.
ui::Rect hint_line_rect(ui::Rect bar, std::string_view hint);
inline constexpr float kHintRadius = 8;

// Whether the hint set at `shown_at` still shows at `now` (also when `shown_at` lies ahead).
bool hint_alive(screens::Clock::time_point now, screens::Clock::time_point shown_at);

// The panel's height for `n` recent projects in a bar `bar_width` wide: 239 when the cards do
// not fit in one row, else 220.
float panel_height(std::size_t n, float bar_width, float spacing);

struct Paging {
  std::size_t per_page = 1;
  std::size_t last = 0;  // the last page's index
  std::size_t current = 0;
};
// The pages of `n` cards; none unless the row overflows by more than a point.
std::optional<Paging> card_pages(std::size_t n, float visible, float content, float offset, float spacing);

}  // namespace vorelle::screens
