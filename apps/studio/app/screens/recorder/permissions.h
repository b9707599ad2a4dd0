#pragma once
// The permissions window: a small window of its own, opened at start-up when VL_SHOW_PERMISSIONS
// is set, listing the five privacy permissions with their status and a way to the system's
// settings page for each. Nothing asks the system: every status reads Granted unless the
// variable says exactly "denied".

#include "ui/context.h"
#include "ui/secondary_window.h"
#include "ui/textures.h"
#include "vl_capture/win.h"
#include "widgets/icon.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace vorelle::recorder::permissions {

using vl_capture::win::Permission;
enum class PermissionStatus : std::uint8_t { Granted = 0, Denied = 1, NotDetermined = 2, Unavailable = 3 };
using Statuses = std::array<PermissionStatus, 5>;  // in Permission order

struct PermissionsWindow {
  std::optional<ui::Texture> logo;  // 96 × 96, made at the first draw
  double last_check = 0;            // input time of the last status read
  std::optional<ui::Vec2> position;
  float height = 500;
  bool accessibility_asked = false;
  Statuses statuses{};
  std::unique_ptr<ui::SecondaryWindow> window;  // none: drawn inside the main window
  bool window_tried = false;
};

struct PermissionRow {
  std::string_view title, detail;
  Permission kind;
  widgets::Icon icon;
  PermissionStatus status;
};

// Denied, Denied and three NotDetermined when VL_SHOW_PERMISSIONS is exactly "denied"; else all
// Granted. Read on every call.
Statuses forced_statuses();
// The two required rows, then the three optional ones.
std::array<PermissionRow, 5> rows(const Statuses& statuses);
bool all_required_granted(const Statuses& statuses);
// The width kept at a row's right for its status control.
float status_width(PermissionStatus status);
// The window's new height for content ending at `content_bottom`, when it differs by more than 1.
std::optional<float> fitted_height(float height, float content_bottom);

using OpenSettings = std::function<void(Permission)>;
// A click on a row's button: "Allow" opens nothing; Accessibility's first click only marks it
// asked; every other click opens the row's page. The statuses are read again at once.
void row_click(PermissionsWindow& w, const PermissionRow& row, const OpenSettings& open);

// What the page asks of its owner.
struct PageResult {
  float content_bottom = 0;
  bool close = false;
  bool quit_and_reopen = false;
};
// The page inside `content` (the window less its margins).
PageResult page(ui::Context& ctx, PermissionsWindow& w, ui::Rect content, ui::TextureStore* textures,
                const OpenSettings& open);

// Starts the running executable again (an argument vector, no shell) and ends this process.
[[noreturn]] void relaunch_and_exit();

}  // namespace vorelle::recorder::permissions
