/*
 * These functions turn the start screen's lists, sizes and scroll offsets into the requests,
 * rectangles, heights and pages that the drawing code uses. They work from their arguments alone,
 * and keep_bar_width is the one that writes to the home state, so a measured row width can feed
 * bar_span.
 */
#include "app/screens/start_bar_rules.h"

#include "widgets/area.h"

#include <algorithm>
#include <cmath>

namespace vorelle::screens {

recorder::RecordingRequest build_request(const screens::Home& home, recorder::SourceKind kind) {
  const auto& displays = home.sources.displays;
  auto display = std::find_if(displays.begin(), displays.end(), [](const recorder::DisplayEntry& d) { return d.primary; });
  // On an empty list begin() equals end(), so the test below still fails and display_id stays
  // unset.
  if (display == displays.end()) display = displays.begin();
  recorder::RecordingRequest r;
  if (display != displays.end()) r.display_id = std::to_string(display->id);
  r.camera_id = home.camera_id;
  r.microphone_id = home.microphone_id;
  r.countdown_ms = home.countdown_ms;
  r.record_system_audio = home.record_system_audio;
  r.record_input = true;
  r.kind = kind;
  return r;
}

// An id that is set but not in the list also gives the fallback, so a chip can be active and still
// read "No camera".
std::string device_label(const std::vector<recorder::DeviceEntry>& list, const std::optional<std::string>& id,
                         std::string_view fallback) {
  if (id)
    for (const recorder::DeviceEntry& e : list)
      if (e.id == *id) return e.name;
  return std::string(fallback);
}

std::optional<std::string> test_microphone(const std::vector<recorder::DeviceEntry>& microphones, std::string_view wanted) {
  for (const recorder::DeviceEntry& e : microphones)
    if (e.name.find(wanted) != std::string::npos) return e.id;
  return std::nullopt;
}

}  // namespace vorelle::screens

namespace vorelle::screens {

ui::Rect bar_span(ui::Rect root, float bar_width) {
  const float width = std::min(bar_width, root.width() - 20);
  const float cx = (root.min.x + root.max.x) / 2;
  return {{cx - width / 2, root.max.y - 72}, {cx + width / 2, root.max.y - 10}};
}

bool keep_bar_width(screens::Home& home, float button_right) {
  // With the bar's left edge at 200 and the button ending at 785.3, the width is 599.3 and rounds
  // up to 600.
  const float w = std::ceil(button_right - home.bar_rect.min.x + 14);
  if (!(std::abs(w - home.bar_width) > 0.5f)) return false;
  home.bar_width = w;
  return true;
}

float next_window_height(float current, HeightInputs in) {
  float wanted = in.hint ? 118 : 82;
  if (in.panel) wanted = std::max(wanted, 323.0f);
  if (in.popup_or_pointer) wanted = std::max({wanted, 720.0f, in.menu_reach});
  // A window 720 high stays at 720 while a button is held, even if its menu has closed, and
  // shrinks after the release.
  return in.button_held ? std::max(current, wanted) : wanted;
}

ui::Rect hint_line_rect(ui::Rect bar, std::string_view hint) {
  const float half = std::max(260.0f, widgets::text_size(13, hint).x / 2 + 14);
  const float cx = bar.center().x;
  return {{cx - half, bar.min.y - 36}, {cx + half, bar.min.y - 8}};
}

bool hint_alive(screens::Clock::time_point now, screens::Clock::time_point shown_at) {
  return now < shown_at || now - shown_at < kHintLife;
}

float panel_height(std::size_t n, float bar_width, float spacing) {
  // With a spacing of 8, three cards need 544 points and so fit a bar at least 572 wide.
  const float needed = (176 + spacing) * float(n) - spacing;
  return needed > bar_width - 28 ? 239 : 220;
}

std::optional<Paging> card_pages(std::size_t n, float visible, float content, float offset, float spacing) {
  const float overflow = std::max(content - visible, 0.0f);
  if (!(overflow > 1) || n == 0) return std::nullopt;
  Paging p;
  // 560 visible points at spacing 8 give 568 / 184, so 3 cards a page; a view narrower than a card
  // still counts 1.
  p.per_page = std::max<std::size_t>(1, std::size_t(std::floor((visible + spacing) / (176 + spacing))));
  p.last = n % p.per_page == 0 ? n / p.per_page - 1 : n / p.per_page;
  // The last page often cannot scroll to its own start. Seven cards in that view overflow by 720
  // while page 2 starts at 1104, so rounding alone would stop at page 1.
  if (offset >= overflow - 1) {
    p.current = p.last;
  } else {
    const double page = std::round(double(offset) / ((176 + spacing) * double(p.per_page)));
    p.current = std::min(p.last, std::size_t(std::max(0.0, page)));
  }
  return p;
}

}  // namespace vorelle::screens
