/*
 * Turns the desktop's window list into the picker's entries. Each window goes through the tests of
 * offered(), first its size, then its owner's name, then its application id, and the first failed
 * test drops it. What remains is copied into entries without reordering. A further name to hide
 * belongs in the list whose comparison suits it: exact, ignoring case, or by prefix of the id.
 */
#include "app/screens/recorder/window_entries.h"

#include "vl_capture/discover.h"

#include "vl_core/ascii.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <unistd.h>

namespace vorelle::recorder {
namespace {

// Compared exactly; "Vorelle" and "vorelle" keep our own windows out.
constexpr std::array<std::string_view, 14> kExactOwners = {
    "Dock",           "Spotlight",      "Wallpaper",          "Screenshot",         "Vorelle",
    "vorelle",        "loginwindow",    "Window Server",      "Control Center",     "Control Centre",
    "TextInputMenuAgent", "Notification Center", "Notification Centre", "Open and Save Panel Service"};
// Compared ignoring ASCII case.
constexpr std::array<std::string_view, 9> kOwnersAnyCase = {
    "lockapp",           "searchapp",           "searchhost",           "textinputhost",          "ScreenClippingHost",
    "ShellExperienceHost", "PhoneExperienceHost", "SystemSettingsBroker", "StartMenuExperienceHost"};
// Matched as prefixes, so a longer id such as com.apple.controlcenter.helper is dropped as well.
constexpr std::array<std::string_view, 2> kAppIdPrefixes = {"com.apple.controlcenter", "com.apple.notificationcenterui"};

// True when the picker may show the window: a size of 64 by 64 passes, 63 by 900 does not.
bool offered(const vl_capture::WindowInfo& w) {
  // Written so that a size that is not a number fails.
  if (!(w.bounds.width >= 64 && w.bounds.height >= 64)) return false;
  const std::string_view owner = w.app_name;
  if (owner.empty()) return false;
  if (std::ranges::find(kExactOwners, owner) != kExactOwners.end()) return false;
  if (std::ranges::any_of(kOwnersAnyCase, [&](std::string_view n) { return vl::equal_ignoring_ascii_case(owner, n); }))
    return false;
  if (owner.find("Panel Service") != std::string_view::npos || owner.ends_with("Agent")) return false;
  const std::string_view app_id = w.app_id;
  if (app_id == "com.apple.Spotlight") return false;
  return std::ranges::none_of(kAppIdPrefixes, [&](std::string_view p) { return app_id.starts_with(p); });
}

}  // namespace

std::optional<WindowEntry> window_entry_filter(const vl_capture::WindowInfo& w) {
  if (!offered(w)) return std::nullopt;
  return WindowEntry{w.app_name, w.title, w.bounds, w.id, w.pid, w.on_screen};
}

std::vector<WindowEntry> window_entries(const vl_platform::Desktop& desktop) {
  std::vector<WindowEntry> out;
  // The listing gets only this process's id; the windows of a second running Vorelle are dropped
  // by their owner's name.
  for (const auto& w : vl_capture::win::list_windows(desktop, false, std::uint32_t(::getpid())))
    if (auto e = window_entry_filter(w)) out.push_back(std::move(*e));
  return out;
}

}  // namespace vorelle::recorder
