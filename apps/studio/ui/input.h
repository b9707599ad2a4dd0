#pragma once
// The raw input of one frame, before the toolkit sees it. The runner gathers it from the
// window system; tests build it by hand. The application may change it (its raw input hook)
// before it is fed to the toolkit.

#include "ui/window.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct ImGuiIO;

namespace vorelle::ui {

// Key codes are those of GLFW (and the toolkit's key map is built on them).
namespace key {
inline constexpr int Space = 32, A = 65, C = 67, V = 86, X = 88, Y = 89, Z = 90;
inline constexpr int Escape = 256, Enter = 257, Tab = 258, Backspace = 259, Insert = 260, Delete = 261;
inline constexpr int Right = 262, Left = 263, Down = 264, Up = 265, PageUp = 266, PageDown = 267;
inline constexpr int Home = 268, End = 269, KeypadEnter = 335;
}  // namespace key

// What one notch of a mouse wheel scrolls, in points; the toolkit's own scrolling counts notches.
inline constexpr float kPointsPerWheelNotch = 50;

namespace ev {
struct PointerMoved { Vec2 position; };  // window co-ordinates, points
struct PointerGone {};
struct Button { int button = 0; bool down = false; };
struct Key { int code = 0; bool down = false; };
struct Modifiers {
  bool ctrl = false, shift = false, alt = false, super = false;
  friend bool operator==(const Modifiers&, const Modifiers&) = default;
};
struct Text { char32_t scalar = 0; };
struct Scroll { Vec2 delta; };  // points (the window turns wheel notches into points)
}  // namespace ev

using InputEvent = std::variant<ev::PointerMoved, ev::PointerGone, ev::Button, ev::Key, ev::Modifiers, ev::Text,
                                ev::Scroll>;

struct RawInput {
  std::optional<Vec2> screen_size;  // the window's inner size, when known this frame
  std::vector<InputEvent> events;
  std::vector<std::string> dropped_files;  // paths dropped onto the window this frame
};

// Takes out of `input` everything that would act: presses, typed text, scrolls and dropped
// files. Releases, moves and modifiers stay, so no key or button held before is left down.
void drop_presses(RawInput& input);

// Feeds events to the toolkit's input state. The toolkit keeps button and key state, not a
// queue, so a press and release of the same button within one frame would be lost: events
// after a second change of one button or key, and moves after a button change, wait in
// `pending` for the next frame.
//
// The toolkit reads every key and button of a frame with the frame's last modifier state, which
// for a chord let go quickly (Ctrl up before the A, as xdotool sends Ctrl+A) would no longer be
// the one the key came with: after a press (of a button or of a key other than a modifier),
// events from a change of the modifiers on wait for the next frame, so each press is read with
// the modifiers held when it went down. Each press also keeps those modifiers for the program's
// own shortcuts.
class InputFeeder {
 public:
  void feed(ImGuiIO& io, std::vector<InputEvent> events);
  bool has_pending() const { return !pending_.empty(); }
  // The scroll fed in the last call, in points.
  Vec2 scroll_points() const { return scroll_; }
  // The modifiers held when `code` went down in the last call; none when it did not go down.
  std::optional<ev::Modifiers> press_modifiers(int code) const;

 private:
  std::deque<InputEvent> pending_;
  Vec2 scroll_;
  std::map<int, ev::Modifiers> presses_;
};

// The toolkit's key map over GLFW key codes.
void install_key_map(ImGuiIO& io);

}  // namespace vorelle::ui
