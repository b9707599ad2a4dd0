#include "app/base/update.h"
#include "app/jobs/share_job.h"
#include "app/projects/open_targets.h"
#include "app/shell/app.h"
#include "app/shell/appearance.h"
#include "app/shell/quit_signal.h"
#include "app/shell/start_up.h"
#include "app/shell/window_presence.h"
#include "app/shell/window_shape.h"
#include "vl_media/audio/read_audio.h"
#include "vl_services/voice_startup.h"
#include "widgets/fonts.h"
#include "widgets/theme.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include "vl_core/env.h"
#include "vl_core/log.h"
#include "vl_services/svg_fonts.h"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>

namespace vorelle::shell {
namespace {

[[noreturn]] void stop(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::abort();
}

}  // namespace

std::unique_ptr<ui::AppHooks> create(ui::CreationContext& cc, const std::vector<std::string>& args) {
  ui::Context& ctx = cc.ui;
  ctx.make_current();
  widgets::install_fonts();
  widgets::theme::apply_palette(ctx);
  if (!cc.gpu_available) stop("Vorelle needs the GPU renderer (OpenGL 3.3), which could not be started");

  base::Prefs prefs = base::prefs::load();
  apply_appearance(prefs.appearance, ctx);
  auto updater = std::make_shared<base::Updater>();
  if (update_due(prefs.check_updates, prefs.last_update_check, now_seconds(), vl::env::is_set("VL_FAKE_VERSION"))) {
    base::spawn_check(updater);
    prefs.last_update_check = static_cast<std::uint64_t>(now_seconds());
    base::prefs::save(prefs);
  }
  widgets::theme::apply_palette(ctx);
  // The voice list holds the stored catalogue and the studio voice from the first frame; the
  // workers that bring it up to date run behind it.
  vl_services::voices::lazy_catalog();
  vl_services::voices::lazy_list();

  AppInit init;
  init.prefs = std::move(prefs);
  init.updater = std::move(updater);
  // A path that cannot be opened is refused at once in the alert, saying why.
  std::optional<std::string> refused;
  if (args.size() > 1) {
    if (auto why = argument_refusal(args[1])) refused = projects::could_not_open(args[1], *why);
    else init.pending_open = std::filesystem::path(args[1]);
  }
  // With the X11 window in hand the bar window is shaped to what it draws, so it can be taller
  // than the bar without covering the desktop.
  if (cc.native_window) {
    void* display = glfwGetX11Display();
    const auto window = static_cast<unsigned long>(*cc.native_window);
    init.shaper = make_x11_shaper(display, window);
    if (init.shaper) init.window_handle = cc.native_window;
    init.hide_window = [display, window] { unmap_and_sync(display, window); };
    init.show_window = [display, window] { map_window(display, window); };
  }
  init.dialogs = std::make_shared<ui::ZenityDialogs>();
  init.desktop = vl_platform::open_x11_desktop();
  init.raise_window = raise_window;
  init.show_permissions = vl::env::is_set("VL_SHOW_PERMISSIONS");
  if (cc.gpu_available) init.textures = std::make_unique<ui::TextureStore>();
  init.decode_audio = [](const std::filesystem::path& p, std::string& error) -> std::optional<std::size_t> {
    auto a = vl_media::audio::read_audio(p, 16'000, 1, std::nullopt);
    if (!a) {
      error = a.error().text();
      return std::nullopt;
    }
    return a->frame_count();
  };
  init.share_body = jobs::share::share_job;
  // SVG pictures draw their text with a font database of their own; built now, on a worker,
  // the first one added does not wait for it.
  vl_services::prepare_fonts();
  ui::store_global_repaint(ctx.repaint_signal());
  init.quit_signal = catch_quit_signals();
  if (cc.native_window)
    init.window_watch = catch_display_loss(init.quit_signal, glfwGetX11Display(), *cc.native_window);
  auto app = std::make_unique<App>(std::move(init));
  app->alert = std::move(refused);
  return app;
}

}  // namespace vorelle::shell
