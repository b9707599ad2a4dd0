#pragma once
// The application object: the current screen, the preferences, the alert, and the per-frame
// update that moves between screens.

#include "app/editor.h"
#include "app/prefs.h"
#include "ui/dialogs.h"
#include "ui/runner.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace vorelle::app {

// The start screen's state.
struct Home {
  int mode = 0;                  // the capture mode tile chosen
  float wanted_height = 82;      // the height the start bar asks for, points
  bool show_templates = false;   // VL_SHOW_TEMPLATES
  static Home make();
};

namespace screen {
struct Start { Home home; };
struct Recording {};
struct Editor { std::unique_ptr<editor::Editor> editor; };
struct Opening { std::filesystem::path path; };
struct NewProject {};
}  // namespace screen
using Screen = std::variant<screen::Start, screen::Recording, screen::Editor, screen::Opening, screen::NewProject>;

namespace action {
struct OpenProject {};
struct NewProject {};
struct SetAppearance { Appearance appearance; };
struct SetCheckUpdates { bool on; };
struct Quit {};
}  // namespace action
// What the start screen asked for in this frame (the recording and template choices join
// when their screens are built).
using StartAction =
    std::variant<action::OpenProject, action::NewProject, action::SetAppearance, action::SetCheckUpdates, action::Quit>;

struct AppInit {
  Prefs prefs;
  std::optional<std::filesystem::path> pending_open;
  std::optional<std::uintptr_t> window_handle;  // a handle the window shaping works with
  std::shared_ptr<ui::Dialogs> dialogs;
};

inline constexpr float kBarWidth = 1200;
inline constexpr float kBarHeight = 82;

class App final : public ui::AppHooks {
 public:
  explicit App(AppInit init);

  void update(ui::Context& ctx) override;
  void on_exit() override;
  std::array<float, 4> clear_color(const ui::Context& ctx) const override;
  void raw_input_hook(ui::Context& ctx, ui::RawInput& input) override;

  // Shows a loaded project in the editor (the project loader's hand-over).
  void show_editor(ui::Context& ctx, std::unique_ptr<editor::Editor> editor);
  void back_to_start(ui::Context& ctx);

  const Screen& screen() const { return screen_; }
  // The start screen's state, while it is shown.
  Home* start_home() {
    auto* s = std::get_if<screen::Start>(&screen_);
    return s ? &s->home : nullptr;
  }
  Prefs& prefs() { return prefs_; }
  std::optional<std::string> alert;
  bool quitting() const { return quitting_; }
  float bar_height() const { return bar_height_; }
  bool editor_window() const { return editor_window_; }
  std::optional<ui::Vec2> last_pointer() const { return last_pointer_; }

 private:
  std::optional<StartAction> draw_start(ui::Context& ctx, screen::Start& s);
  bool draw_editor(ui::Context& ctx, screen::Editor& s);
  void draw_placeholder(const char* text, bool with_back, bool& back);
  void background_drag(ui::Context& ctx);
  void carry_out(ui::Context& ctx, const StartAction& a, std::optional<std::filesystem::path>& open_request);
  void draw_alert(ui::Context& ctx);
  void set_editor_window(ui::Context& ctx, bool on);
  void resize_window(ui::Context& ctx, float w, float h) { ctx.send(ui::cmd::Resize{{w, h}}); }
  float window_height(float wanted) const;

  Prefs prefs_;
  Screen screen_;
  std::optional<std::filesystem::path> pending_open_;
  std::optional<std::uintptr_t> window_handle_;
  std::shared_ptr<ui::Dialogs> dialogs_;
  std::optional<ui::Vec2> last_screen_size_, last_pointer_;
  float bar_height_ = kBarHeight;
  bool editor_window_ = false;
  bool start_setup_done_ = false;
  bool quitting_ = false;
  bool background_drag_ = false;
  std::uint8_t settle_frames_ = 0;
  std::optional<ui::Rect> alert_frame_;  // where the alert's frame was drawn last
};

// The creator the runner calls once the window exists.
std::unique_ptr<ui::AppHooks> create(ui::CreationContext& cc, const std::vector<std::string>& args);

}  // namespace vorelle::app
