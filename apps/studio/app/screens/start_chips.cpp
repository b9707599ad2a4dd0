// The start bar's camera, microphone and system-audio chips: each names what will be recorded,
// opens its menu above it, and the microphone chip shows the chosen microphone's level.

#include "app/base/widgets.h"
#include "app/screens/recorder/device_menus.h"
#include "app/screens/start_bar_parts.h"
#include "app/screens/start_bar_rules.h"
#include "app/screens/start_popup.h"
#include "vl_core/env.h"
#include "vl_core/unicode.h"
#include "widgets/area.h"
#include "widgets/icon.h"
#include "widgets/rows.h"
#include "widgets/theme.h"

#include <imgui.h>

namespace vorelle::screens::parts {
namespace role = widgets::theme::role;
using widgets::Icon;

namespace {

constexpr float kLabelLimit = 170;

struct Chip {
  const char* menu_id;
  std::string label;
  bool active;
  Icon icon;
  std::optional<float> meter;  // the microphone's level as a fill fraction
};

// White (dark palette) or black at alpha a, premultiplied.
ui::Rgba overlay(bool dark, std::uint8_t a) { return dark ? ui::Rgba{a, a, a, a} : ui::Rgba{0, 0, 0, a}; }

void meter(ui::Painter& pt, ui::Vec2 c, float fraction, ui::Rgba color) {
  constexpr float s = 8;
  const ui::Rect capsule{{c.x - 0.3f * s, c.y - 0.9f * s}, {c.x + 0.3f * s, c.y + 0.2f * s}};
  const float top = capsule.max.y - fraction * capsule.height();
  ImGui::GetWindowDrawList()->PushClipRect(ImVec2(capsule.min.x - 2, top), ImVec2(capsule.max.x + 2, capsule.max.y + 2),
                                           true);
  pt.fill_rect(capsule, 6, color);
  ImGui::GetWindowDrawList()->PopClipRect();
}

// Draws one chip and runs its menu; the chip's hit rectangle (the menu's while it shows) goes
// to the frame's tall spots.
void chip(Frame& f, Row& row, const Chip& c, const std::function<void()>& menu) {
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  const auto fitted = widgets::fit_label(c.label, kLabelLimit, [&](std::string_view s) { return pt.measure_text(13, s).x; });
  const ui::Vec2 ts = pt.measure_text(13, fitted.text);
  const ui::Vec2 size{ts.x + 62, 34};
  const ui::Vec2 at = row.place(size);
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y));
  const ui::Response r = widgets::allocate(f.ctx, size, widgets::id_from("device-chip", c.menu_id));
  if (r.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  if (r.hovered || ImGui::IsPopupOpen(c.menu_id)) pt.fill_rect(r.rect, 2, overlay(p.dark != 0, 0x24));
  const float cy = r.rect.center().y;
  const ui::Vec2 icon_c{r.rect.min.x + 20, cy};
  if (c.meter) meter(pt, icon_c, *c.meter, p.colors[role::Success]);
  widgets::paint_icon(pt, {{icon_c.x - 8, cy - 8}, {icon_c.x + 8, cy + 8}}, c.icon,
                      p.colors[c.active ? role::AccentHover : role::Inverse]);
  pt.text({r.rect.min.x + 36, cy - ts.y / 2}, 13, p.colors[role::Inverse], fitted.text);
  widgets::paint_icon(pt, {{r.rect.max.x - 20, cy - 4}, {r.rect.max.x - 10, cy + 6}}, Icon::ChevronDown,
                      p.colors[role::MutedText]);
  const auto shown = anchored_popup(f.ctx, c.menu_id, r, above_bar(f.home.bar_rect, r.rect.min.x), {0, 1}, [&] {
    const recorder::MenuLook look(p.colors[role::AccentHover], p.colors[role::Inverse]);
    menu();
  });
  f.tall_spots.push_back(shown.value_or(r.rect));
}

// The monitor follows the chosen microphone while it is listed; the fill of its level, in the
// meter's steps.
std::optional<float> follow_monitor(Frame& f) {
  screens::Home& home = f.home;
  const auto& mics = home.sources.microphones;
  const bool listed = home.microphone_id && std::any_of(mics.begin(), mics.end(), [&](const recorder::DeviceEntry& e) {
                        return e.id == *home.microphone_id;
                      });
  if (!listed) {
    home.mic_monitor.reset();
    return std::nullopt;
  }
  if (!home.mic_monitor || home.mic_monitor->key != *home.microphone_id) {
    home.mic_monitor.reset();
    if (f.in.open_monitor) home.mic_monitor = f.in.open_monitor(*home.microphone_id);
  }
  if (!home.mic_monitor) return std::nullopt;
  // The stream asks for the frame that shows its level's next step; nothing asks while it rests.
  const panels::MicMeter& m = *home.mic_monitor;
  const int step = m.wake->step_to_draw(m.level->load(std::memory_order_relaxed), f.ctx.repaint_signal());
  return float(step) / panels::kMeterSteps;
}

}  // namespace

void device_chips(Frame& f, Row& row) {
  screens::Home& home = f.home;
  chip(f, row,
       {"camera-menu", screens::device_label(home.sources.cameras, home.camera_id, "No camera"),
        home.camera_id.has_value(), Icon::Camera, std::nullopt},
       [&] { recorder::camera_menu(f.ctx, home.sources.cameras, home.camera_id); });

  const std::string mic_label = screens::device_label(home.sources.microphones, home.microphone_id, "No microphone");
  if (!home.microphone_id)
    if (auto wanted = vl::env::value("VL_TEST_MIC"); wanted && vl::unicode::is_valid_utf8(*wanted))
      home.microphone_id = screens::test_microphone(home.sources.microphones, *wanted);
  const std::optional<float> level = follow_monitor(f);
  chip(f, row, {"microphone-menu", mic_label, home.microphone_id.has_value(), Icon::Microphone, level},
       [&] { recorder::microphone_menu(f.ctx, home.sources.microphones, home.microphone_id); });

  chip(f, row,
       {"system-audio-menu", home.record_system_audio ? "System audio" : "No system audio", home.record_system_audio,
        Icon::Speaker, std::nullopt},
       [&] { recorder::system_audio_menu(f.ctx, home.sources.system_audio_available, home.record_system_audio); });
}

}  // namespace vorelle::screens::parts
