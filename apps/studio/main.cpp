// Vorelle: starts the one window (the start bar) and hands it to the application.
#include "ui/disk_writer.h"
#include "app/base/icon.h"
#include "app/screens/recorder/folder_turn.h"
#include "app/shell/app.h"
#include "app/shell/usage.h"
#include "ui/png.h"

#include "vl_core/env.h"
#include "vl_core/log.h"
#include "vl_render/shader_cache.h"
#include "vl_session/preview_picture.h"

#include <cstdio>
#include <cstdlib>

namespace vorelle {

int main(const std::vector<std::string>& args) {
  vl_render::use_failing_shader_cache();
  // Asked for its version or for help, the program answers and opens no window: the argument
  // is no path.
  if (auto reply = shell::command_line_reply(args)) {
    std::fputs(reply->c_str(), stdout);
    return 0;
  }
  auto icon = ui::decode_png(base::app_icon_png());
  if (!icon) {
    std::fprintf(stderr, "app icon\n");
    std::abort();
  }
  ui::NativeOptions o;
  o.title = "Vorelle";
  o.app_id = "vorelle";
  o.icon = std::move(*icon);
  o.inner_size = {screens::kBarWidth, screens::kBarHeight};
  o.resizable = false;
  o.transparent = true;
  o.decorated = false;
  o.always_on_top = true;
  if (auto data = vl::env::non_empty("XDG_DATA_HOME"))
    o.memory_file = std::filesystem::path(*data) / "vorelle" / "widgets.ini";
  else if (auto home = vl::env::non_empty("HOME"))
    o.memory_file = std::filesystem::path(*home) / ".local/share/vorelle/widgets.ini";
  if (auto shot = vl::env::non_empty("VL_SCREENSHOT")) o.screenshot = std::filesystem::path(*shot);

  auto failure = ui::run_native(o, [&](ui::CreationContext& cc) { return shell::create(cc, args); });
  // The window is gone: what the program handed to its disk writer is written before it ends,
  // however long the disk takes, unless the user quit without it. Nothing on screen says why the
  // program is still there, so a wait past a second is told in the terminal.
  ui::disk_writer().finish(std::chrono::seconds(1), [](const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& f : files) list += (list.empty() ? "" : ", ") + f;
    std::fprintf(stderr, "vorelle: the window has closed; waiting for the disk to take what is still being written (%s)\n",
                 list.c_str());
  });
  // A recording's start or removal still under way ends as it would have with the window open:
  // what it made is removed, the recorders that came up are cancelled.
  recorder::FolderTurn::wait_all_over(std::chrono::seconds(1), [] {
    std::fputs("vorelle: the window has closed; waiting for a recording's start to end and remove what it made\n", stderr);
  });
  // No preview writer outlives main. A picture not yet drawn is given up, as drawing it would
  // hold the end for seconds on a busy machine: the start bar draws it when it next shows the
  // project.
  vl_session::preview::give_up_pending_writes();
  if (!vl_session::preview::wait_for_pending_writes(std::chrono::seconds(20)))
    vl::log::warn("vorelle", "a preview picture was still being written at exit");
  if (failure) {
    vl::log::error("vorelle", *failure);
    std::fprintf(stderr, "vorelle: %s\n", failure->c_str());
    return 1;
  }
  return 0;
}

}  // namespace vorelle

int main(int argc, char** argv) { return vorelle::main(std::vector<std::string>(argv, argv + argc)); }
