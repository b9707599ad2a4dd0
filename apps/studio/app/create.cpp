#include "app/app.h"
#include "app/start_up.h"
#include "app/theme.h"
#include "app/update.h"
#include "ui/fonts.h"

#include "vl_core/log.h"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>

namespace vorelle::app {
namespace {

[[noreturn]] void stop(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::abort();
}

// The fonts live as long as the process (the atlas points into them).
ui::FontTable& font_table() {
  static ui::FontTable table;
  return table;
}

void install_fonts() {
  ui::FontDefinitions defs = ui::default_font_definitions();
  ui::add_fallbacks(defs);
  const theme::TextSizes sizes;
  font_table().build(*ImGui::GetIO().Fonts, defs, {11, sizes.small, 12, 13, sizes.body, sizes.heading},
                     {sizes.monospace});
  ImGui::GetIO().FontDefault = font_table().get(ui::Family::Proportional, sizes.body);
}

}  // namespace

std::unique_ptr<ui::AppHooks> create(ui::CreationContext& cc, const std::vector<std::string>& args) {
  ui::Context& ctx = cc.ui;
  ctx.make_current();
  install_fonts();
  theme::apply_palette(ctx);
  if (!cc.gpu_available) stop("Vorelle needs the GPU renderer (OpenGL 3.3), which could not be started");

  Prefs prefs = prefs::load();
  apply_appearance(prefs.appearance, ctx);
  if (update_due(prefs.check_updates, prefs.last_update_check, now_seconds(), std::getenv("VL_FAKE_VERSION") != nullptr)) {
    update::spawn_check();
    prefs.last_update_check = static_cast<std::uint64_t>(now_seconds());
    prefs::save(prefs);
  }
  theme::apply_palette(ctx);

  AppInit init;
  init.prefs = std::move(prefs);
  if (args.size() > 1 && accept_argument(args[1])) init.pending_open = std::filesystem::path(args[1]);
  // The window shaping that makes a tall bar window click-through is not there yet, so the
  // bar window keeps the bar's own height: no handle is handed on.
  init.window_handle = std::nullopt;
  init.dialogs = std::make_shared<ui::ZenityDialogs>();
  ui::store_global_repaint(ctx.repaint_signal());
  return std::make_unique<App>(std::move(init));
}

}  // namespace vorelle::app
