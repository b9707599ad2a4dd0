#include "app/screens/recorder/permissions.h"

#include "app/base/icon.h"
#include "ui/png.h"
#include "vl_core/env.h"
#include "vl_image/resize.h"
#include "vl_platform/child_process.h"
#include "vl_platform/executable_search.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

namespace vorelle::recorder::permissions {
namespace role = widgets::theme::role;
using widgets::Icon;

Statuses forced_statuses() {
  using S = PermissionStatus;
  if (vl::env::value("VL_SHOW_PERMISSIONS") == "denied") return {S::Denied, S::Denied, S::NotDetermined, S::NotDetermined, S::NotDetermined};
  return {S::Granted, S::Granted, S::Granted, S::Granted, S::Granted};
}

std::array<PermissionRow, 5> rows(const Statuses& s) {
  auto st = [&](Permission p) { return s[static_cast<std::size_t>(p)]; };
  return {{
      {"Screen Recording", "Capture the display or a window.", Permission::ScreenCapture, Icon::Display,
       st(Permission::ScreenCapture)},
      {"Input Monitoring",
       st(Permission::InputMonitoring) == PermissionStatus::Denied
           ? "Click + in System Settings, add Vorelle."
           : "Smooth cursor and automatic zooms from clicks and keys.",
       Permission::InputMonitoring, Icon::Cursor, st(Permission::InputMonitoring)},
      {"Microphone", "Record your voice with the screen.", Permission::Microphone, Icon::Microphone,
       st(Permission::Microphone)},
      {"Camera", "Record yourself next to the screen.", Permission::Camera, Icon::Camera, st(Permission::Camera)},
      {"Accessibility", "Automatic zooms follow the text you type.", Permission::Accessibility, Icon::Keyboard,
       st(Permission::Accessibility)},
  }};
}

bool all_required_granted(const Statuses& s) {
  return s[0] == PermissionStatus::Granted && s[1] == PermissionStatus::Granted;
}

float status_width(PermissionStatus s) {
  switch (s) {
    case PermissionStatus::Denied: return 108;
    case PermissionStatus::NotDetermined: return 72;
    default: return 84;
  }
}

std::optional<float> fitted_height(float height, float content_bottom) {
  const float h = std::ceil(content_bottom + 22);
  if (std::fabs(h - height) > 1) return h;
  return std::nullopt;
}

void row_click(PermissionsWindow& w, const PermissionRow& row, const OpenSettings& open) {
  if (row.kind == Permission::Accessibility) {
    if (!w.accessibility_asked) w.accessibility_asked = true;
    else if (open) open(row.kind);
  } else if (row.status != PermissionStatus::NotDetermined && open) {
    open(row.kind);
  }
  w.statuses = forced_statuses();
}

namespace {

struct Cursor {
  ui::Painter& p;
  widgets::theme::Palette pal;
  ui::Rect content;
  float y;
  // A wrapped text block at the cursor; the cursor moves below it.
  void text(float size, std::size_t color, std::string_view s, float wrap) {
    p.text({content.min.x, y}, size, pal.colors[color], s, std::nullopt, wrap);
    y += widgets::text_size(size, s, wrap).y;
  }
};

void make_logo(PermissionsWindow& w, ui::TextureStore* textures) {
  if (w.logo || !textures) return;
  auto icon = ui::decode_png(base::app_icon_png());
  if (!icon) {
    std::fprintf(stderr, "app icon\n");
    std::abort();
  }
  w.logo = textures->upload(vl_image::resize_lanczos3(*icon, 96, 96));
}

void header(Cursor& c, const PermissionsWindow& w) {
  const float title_h = widgets::text_size(20, "Welcome to Vorelle").y;
  const float row_h = std::max(40.0f, title_h);
  if (w.logo)
    ImGui::GetWindowDrawList()->AddImage(w.logo->id, ImVec2(c.content.min.x, c.y + (row_h - 40) / 2),
                                         ImVec2(c.content.min.x + 40, c.y + (row_h + 40) / 2));
  c.p.text({c.content.min.x + 46, c.y + (row_h - title_h) / 2}, 20, c.pal.colors[role::Text], "Welcome to Vorelle");
  c.y += row_h;
}

void status_control(ui::Context& ctx, Cursor& c, PermissionsWindow& w, const PermissionRow& row, float right, float cy,
                    const OpenSettings& open) {
  const float x = right - 12;
  switch (row.status) {
    case PermissionStatus::Granted: {
      const ui::Vec2 m = widgets::text_size(12.5f, "Granted");
      c.p.text({x - m.x, cy - m.y / 2}, 12.5f, c.pal.colors[role::MutedText], "Granted");
      c.p.fill_circle({x - m.x - 9, cy}, 4, c.pal.colors[role::Success]);
      return;
    }
    case PermissionStatus::Unavailable: {
      const ui::Vec2 m = widgets::text_size(12.5f, "Unavailable");
      c.p.text({x - m.x, cy - m.y / 2}, 12.5f, c.pal.colors[role::FaintText], "Unavailable");
      return;
    }
    default: break;
  }
  const bool denied = row.status == PermissionStatus::Denied;
  const std::string_view label = denied ? "Open Settings" : "Allow";
  const ui::Rect r{{x - status_width(row.status), cy - 13}, {x, cy + 13}};
  const ui::Response resp = widgets::sense(ctx, r, widgets::id_from("permission-row", row.title));
  if (resp.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  c.p.fill_rect(r, ImGui::GetStyle().FrameRounding, c.pal.colors[role::Accent]);
  const ui::Vec2 m = widgets::text_size(12, label);
  c.p.text({r.center().x - m.x / 2, r.center().y - m.y / 2}, 12, ui::kOpaqueWhite, label);
  if (resp.clicked) row_click(w, row, open);
}

void group(ui::Context& ctx, Cursor& c, PermissionsWindow& w, std::string_view title,
           std::span<const PermissionRow> group_rows, const OpenSettings& open) {
  c.text(11.5f, role::FaintText, title, 0);
  c.y += 4;
  const float W = c.content.width();
  std::vector<float> heights;
  for (const auto& r : group_rows) {
    const float tw = std::max(W - 48 - status_width(r.status) - 24, 80.0f);
    const float th = widgets::text_size(13.5f, r.title, tw).y, dh = widgets::text_size(11.5f, r.detail, tw).y;
    heights.push_back(std::max(52.0f, th + 3 + dh + 18));
  }
  float total = 0;
  for (float h : heights) total += h;
  const float L = c.content.min.x, R = c.content.max.x;
  c.p.fill_rect({{L, c.y}, {R, c.y + total}}, 10, c.pal.colors[role::Panel]);
  c.p.stroke_rect({{L, c.y}, {R, c.y + total}}, 10, c.pal.colors[role::Border], 1);
  float y0 = c.y;
  for (std::size_t i = 0; i < group_rows.size(); ++i) {
    const PermissionRow& r = group_rows[i];
    const float y1 = y0 + heights[i], cy = (y0 + y1) / 2;
    if (i > 0) c.p.line({L + 48, y0}, {R, y0}, c.pal.colors[role::Border], 1);
    widgets::paint_icon(c.p, {{L + 15, cy - 9}, {L + 33, cy + 9}}, r.icon, c.pal.colors[role::Text]);
    const float tw = std::max(W - 48 - status_width(r.status) - 24, 80.0f);
    const float th = widgets::text_size(13.5f, r.title, tw).y, dh = widgets::text_size(11.5f, r.detail, tw).y;
    const float top = cy - (th + 3 + dh) / 2;
    c.p.text({L + 48, top}, 13.5f, c.pal.colors[role::Text], r.title, std::nullopt, tw);
    c.p.text({L + 48, top + th + 3}, 11.5f, c.pal.colors[role::MutedText], r.detail, std::nullopt, tw);
    status_control(ctx, c, w, r, R, cy, open);
    y0 = y1;
  }
  c.y += total;
}

}  // namespace

PageResult page(ui::Context& ctx, PermissionsWindow& w, ui::Rect content, ui::TextureStore* textures,
                const OpenSettings& open) {
  PageResult out;
  make_logo(w, textures);
  Cursor c{widgets::painter(), widgets::palette(), content, content.min.y};
  header(c, w);
  c.y += 6;
  c.text(13, role::MutedText, "Allow access so recordings capture your screen, cursor and voice.", content.width());
  const auto all = rows(w.statuses);
  c.y += 14;
  group(ctx, c, w, "Required", std::span(all).subspan(0, 2), open);
  c.y += 12;
  group(ctx, c, w, "Optional", std::span(all).subspan(2, 3), open);
  c.y += 16;
  const bool granted = all_required_granted(w.statuses);
  ImGui::SetCursorScreenPos(ImVec2(content.min.x, c.y));
  if (widgets::primary_button(ctx, granted ? "Continue" : "Continue anyway").clicked) out.close = true;
  if (!granted) {
    ImGui::SameLine();
    if (widgets::secondary_button(ctx, "Quit and reopen").clicked) out.quit_and_reopen = true;
  }
  c.y = ImGui::GetItemRectMax().y;
  if (!granted) {
    c.y += 8;
    c.text(11.5f, role::FaintText,
           "Already allowed in System Settings? macOS applies Screen Recording and Input Monitoring only after the "
           "app reopens.",
           content.width());
  }
  out.content_bottom = c.y;
  return out;
}

void relaunch_and_exit() {
  if (auto exe = vl_platform::current_executable())
    (void)vl_platform::spawn_detached(vl_platform::Command{exe->string(), {}});
  std::_Exit(0);
}

}  // namespace vorelle::recorder::permissions
