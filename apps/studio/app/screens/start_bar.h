#pragma once
// The start screen: the bar along the window's bottom edge (quit, the source tiles, the device
// chips with their menus, the recent-projects toggle and the settings button) and what opens
// above it (the recent-projects panel, the menus, the hint line). One frame returns one action.

#include "app/base/prefs.h"
#include "app/base/update.h"
#include "app/editor/panels/mic_meter.h"
#include "app/screens/home.h"
#include "app/screens/recorder/source_refresh.h"
#include "app/screens/start_action.h"
#include "ui/context.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::screens {

// What the shell lends the start bar for one frame.
struct StartBarInputs {
  const std::vector<std::filesystem::path>& recent;
  const base::Prefs& prefs;
  base::State update_state;
  base::Updater* updater = nullptr;
  screens::TextureSink textures;
  ui::TextureStore* store = nullptr;  // the template pictures; none without a GPU context
  bool& dragging;  // the drag of the window by the bar's background, kept between frames
  // The Device tile's discovery run.
  std::shared_ptr<vl_platform::Desktop> desktop;
  recorder::DiscoverDevices discover;
  std::optional<std::filesystem::path> server;  // the tool server beside the program
  screens::PreviewWrites previews;
  std::function<std::optional<panels::MicMeter>(const std::string&)> open_monitor;
};

std::optional<screens::StartAction> start_bar(ui::Context& ctx, screens::Home& home, StartBarInputs in);

// Lays every text of the start screen out once in each of its fonts.
void warm_glyphs(const screens::Home& home, const std::vector<std::filesystem::path>& recent);

}  // namespace vorelle::screens
