#pragma once
// The interface context of the program's main window: the toolkit context (created and
// destroyed with it, never global state of our own), the window it draws into, the repaint
// signal, the theme preference, the frame's close request, dropped and hovered files and the
// interaction rules the screens rely on.

#include "ui/context_menu.h"
#include "ui/frame_change.h"
#include "ui/input.h"
#include "ui/interact.h"
#include "ui/repaint.h"
#include "ui/widget_memory.h"
#include "ui/window.h"

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct ImGuiContext;
struct ImFontAtlas;

namespace vorelle::ui {

enum class ThemePreference : std::uint8_t { Dark, Light, System };
enum class Theme : std::uint8_t { Dark, Light };

class Context {
 public:
  // `atlas` may be null (the toolkit makes its own). The toolkit context becomes current.
  Context(Window& window, std::shared_ptr<RepaintSignal> repaint, ImFontAtlas* atlas = nullptr);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  ImGuiContext* imgui() const { return imgui_; }
  void make_current() const;
  Window& window() const { return *window_; }
  void send(WindowCommand command);

  // Repaint on demand.
  const std::shared_ptr<RepaintSignal>& repaint_signal() const { return repaint_; }
  void request_repaint() { repaint_->request(); }
  void request_repaint_after(std::chrono::milliseconds delay) { repaint_->request_after(delay); }

  // Theme: the preference, the system's theme when the platform reports one, and the theme in
  // effect (the fallback is dark).
  ThemePreference theme_preference = ThemePreference::Dark;
  std::optional<Theme> system_theme;
  Theme effective_theme() const;

  // Close interception: true in a frame whose window close was asked (by the user or by a
  // Close command of an earlier frame). Unless cancelled, the runner ends after the frame.
  bool close_requested() const { return close_requested_; }
  void cancel_close() { close_cancelled_ = true; }
  // The window system's close (its close button): seen by the next frame, which it asks for.
  // That frame counts as one with input, so what the close leads to late in it (a question, a
  // screen) is drawn in the frame after.
  void request_close_from_system() {
    close_pending_ = true;
    repaint_->request();
  }

  // Files dropped this frame, and files being dragged over the window (the window system does
  // not report these here; they can be set, for example by tests).
  const std::vector<std::string>& dropped_files() const { return dropped_; }
  std::vector<std::string> hovered_files;

  // When the swap of the last frame drawn on screen returned, its picture drawn (none under a
  // runner that shows nothing): what a frame drew is on screen from then.
  std::optional<std::chrono::steady_clock::time_point> shown_at;

  // Modal dialogs. Each draws inside a ModalLayer (ui/modal.h). While one was on screen in the
  // frame before, whatever is drawn outside every layer lies behind it and gets no input: keys
  // read as not pressed, the wheel as still, and no widget of interaction() is hovered, pressed
  // or dragged. The dialog's own toolkit windows keep the toolkit's widgets behind it from the
  // pointer.
  bool behind_modal() const { return modal_on_screen_ && modal_depth_ == 0; }
  void enter_modal();
  void leave_modal();
  // The text field that held the keyboard when the first of a run of dialogs, menus and popups
  // opened (or just before the press that opened it) takes it back once none is on screen any
  // more, however the last one closed: the toolkit id of that field in the frames it is being
  // given back (what is typed then is its own), else 0.
  std::uint32_t keyboard_returning_to() const { return returning_; }

  // Keys: true once per press of `code` this frame; a consumed key reads as not pressed for
  // every later caller in the frame.
  bool consume_key(int code);
  bool key_pressed(int code) const;
  // The modifiers held when `code` was pressed this frame, whatever was let go after it in the
  // same frame; the frame's last reported ones when it was not pressed.
  ev::Modifiers key_modifiers(int code) const;

  Interaction& interaction() { return interaction_; }
  // The frame's wheel and touchpad scroll in points (x: sideways).
  Vec2 scroll_points() const { return behind_modal() ? Vec2{} : feeder_.scroll_points(); }
  ContextMenu& context_menu() { return context_menu_; }
  WidgetMemory& widget_memory() { return widget_memory_; }

  std::uint64_t frame_number() const { return frame_; }

  // The runner's frame hooks.
  void begin_frame(RawInput& input);
  // True when the window is to close after this frame. Asks for the next frame unless this one
  // left the screen settled (ui/frame_change.h).
  bool end_frame();

 private:
  // A dialog, menu or popup opens over a screen that showed none: the field holding the keyboard
  // is the one to give it back to.
  void begin_layers();
  // The end of a frame: the keyboard back to the field that had it before the dialogs.
  void return_keyboard();

  ImGuiContext* imgui_ = nullptr;
  Window* window_;
  std::shared_ptr<RepaintSignal> repaint_;
  InputFeeder feeder_;
  Interaction interaction_;
  WidgetMemory widget_memory_;
  ContextMenu context_menu_;
  std::set<int> consumed_keys_;
  std::vector<std::string> dropped_;
  bool close_pending_ = false;
  bool close_requested_ = false;
  bool close_cancelled_ = false;
  bool modal_on_screen_ = false, modal_drawn_ = false;  // the frame before; this frame so far
  bool popup_on_screen_ = false;                         // a toolkit popup open the frame before
  int modal_depth_ = 0;
  std::uint32_t keyboard_owner_ = 0;  // the field that had the keyboard when the dialogs came
  std::uint32_t held_field_ = 0;      // the field holding the keyboard at the last frame's end
  std::uint32_t pressed_from_ = 0;    // the one holding it when the pointer's button went down
  std::uint32_t returning_ = 0;       // the field being given it back
  int returning_frames_ = 0;
  std::u32string returning_text_;  // typed in a frame before the field had the keyboard back
  std::u32string typed_;           // this frame's letters while a field is being given it back
  std::uint64_t frame_ = 0;
  bool frame_had_input_ = false;
  std::uint64_t window_asked_ = 0;  // window commands sent, ever
  FrameChange frame_change_;
};

}  // namespace vorelle::ui
