/*
 * Creates the panels with the share choice read from disk, and cancels the export with a 30-second
 * wait when they are destroyed. A missing config folder, a file that cannot be opened or any other
 * text leaves the choice off.
 */
#include "app/editor/screen/editor_panels.h"

#include "vl_core/env.h"
#include "vl_core/known_folders.h"

#include <fstream>
#include <sstream>

namespace vorelle::screen {
namespace {

// The match is exact once outer whitespace is gone: "on\r\n" counts, "On" and "on 1" do not.
bool trimmed_is_on(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return false;
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1) == "on";
}

// "Make a share link too": share-with-export in the program's config folder reads "on".
bool stored_share_choice() {
  const auto dir = vl::app_config_dir();
  if (!dir) return false;
  std::ifstream in(*dir / "share-with-export", std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  return trimmed_is_on(text.str());
}

}  // namespace

EditorPanels::~EditorPanels() { export_state.cancel_and_wait(std::chrono::seconds(30)); }

std::unique_ptr<EditorPanels> open_panels() {
  auto panels = std::make_unique<EditorPanels>();
  panels->export_state.share_with_export = stored_share_choice();
  return panels;
}

}  // namespace vorelle::screen
