#pragma once
// The desktop-wide keyboard and mouse hook: every key, button and pointer event of the X
// server, whichever program has the focus, through the RECORD extension. Two connections: one
// that receives the recorded events on the hook's own thread, one that controls the recording.
// Destroying the hook disables the recording, which ends the hook thread, and joins it: no
// event reaches a callback after that, and a later hook starts from nothing.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vl_core/result.h"

namespace vl_platform {

struct HookEvent {
  enum class Kind : std::uint8_t { KeyDown, KeyUp, ButtonDown, ButtonUp, PointerMove };
  Kind kind = Kind::PointerMove;
  int x = 0, y = 0;           // the pointer on the screen, pixels (PointerMove)
  int button = 0;             // X button number: 1 left, 2 middle, 3 right, 4-7 wheel, 8+ side
  std::uint32_t keysym = 0;   // the key's symbol without modifiers (KeyDown, KeyUp)
  std::uint32_t keycode = 0;  // the hardware key (KeyDown, KeyUp)
  std::string text;           // what a press types with the current Shift state ("" when nothing)
  // When the server took the event, on this process's monotonic clock (the epoch when not
  // known): a loaded machine delivers events late, and their time must not move with that.
  std::chrono::steady_clock::time_point at{};
};

// The instant of an event that the X server stamped `server_ms` (its monotonic clock in ms,
// modulo 2^32) and that arrived at `received`: the server's instant where it lies at most 10 s
// before the arrival, else the arrival itself (a server on another machine or clock).
std::chrono::steady_clock::time_point server_event_instant(std::uint32_t server_ms,
                                                           std::chrono::steady_clock::time_point received);

class InputHook {
 public:
  using Callback = std::function<void(const HookEvent&)>;
  // The reason start gives when the display cannot be reached.
  static constexpr std::string_view kNoDisplay = "no X display";
  // Starts the hook thread `thread_name` on $DISPLAY. Fails (with the reason) when there is
  // no display or the server has no RECORD extension.
  [[nodiscard]] static vl::Result<std::unique_ptr<InputHook>, std::string> start(Callback callback,
                                                                                std::string thread_name);
  virtual ~InputHook() = default;
};

// The key symbols of a key (level 0 and the Shift level) and the text they type: printable
// Latin-1 and Unicode symbols as UTF-8, Return "\r", Tab "\t", BackSpace "\b", Escape "\x1b".
std::string keysym_text(std::uint32_t keysym);
// The symbol's name ("a", "Shift_L", "Return"); "" for an unnamed one.
std::string keysym_name(std::uint32_t keysym);

}  // namespace vl_platform
