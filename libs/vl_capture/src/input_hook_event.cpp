// The hook callback's conversion of one hook event into an input event.

#include "vl_capture/input_recorder.h"

#include <X11/keysym.h>

#include <algorithm>

namespace vl_capture::input {
namespace {

using Kind = vl_platform::HookEvent::Kind;

// The modifier flag a key sets while held, if any.
bool* modifier_flag(HookState& s, std::uint32_t keysym) {
  switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
      return &s.shift;
    case XK_Control_L:
    case XK_Control_R:
      return &s.control;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_ISO_Level3_Shift:
    case XK_Mode_switch:
      return &s.option;
    case XK_Super_L:
    case XK_Super_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return &s.command;
    default:
      return nullptr;
  }
}

KeyId key_of(const vl_platform::HookEvent& e) {
  std::string name = vl_platform::keysym_name(e.keysym);
  if (!name.empty()) return {std::move(name), 0};
  return {{}, e.keycode};
}

}  // namespace

std::optional<std::string> button_name(int button) {
  if (button >= 4 && button <= 7) return std::nullopt;
  if (button == 1) return std::string("left");
  if (button == 3) return std::string("right");
  return std::string("other");
}

std::optional<InputEvent> convert_hook_event(HookState& s, const vl_platform::HookEvent& e, double process_time_ms,
                                             double unix_time_ms) {
  InputEvent out;
  switch (e.kind) {
    case Kind::ButtonDown:
    case Kind::ButtonUp: {
      auto name = button_name(e.button);
      if (!name) return std::nullopt;  // the wheel
      const bool down = e.kind == Kind::ButtonDown;
      if (down) {
        s.held_button = *name;
      } else {
        s.held_button.reset();
      }
      if (!s.last_position) return std::nullopt;
      out.type = down ? "mouseDown" : "mouseUp";
      out.button = *name;
      out.x = s.last_position->first;
      out.y = s.last_position->second;
      break;
    }
    case Kind::PointerMove: {
      const double scale = s.scale_at ? s.scale_at(e.x, e.y) : 1.0;
      s.last_position = std::pair{e.x / scale, e.y / scale};
      out.x = s.last_position->first;
      out.y = s.last_position->second;
      if (s.held_button) {
        out.type = "mouseDragged";
        out.button = s.held_button;
      } else {
        out.type = "mouseMoved";
      }
      break;
    }
    case Kind::KeyDown:
    case Kind::KeyUp: {
      const bool down = e.kind == Kind::KeyDown;
      if (bool* flag = modifier_flag(s, e.keysym)) *flag = down;
      const KeyId key = key_of(e);
      bool repeat = false;
      if (down) {
        if (std::find(s.pressed.begin(), s.pressed.end(), key) != s.pressed.end()) {
          repeat = true;
        } else {
          s.pressed.push_back(key);
        }
      } else {
        std::erase(s.pressed, key);
      }
      if (!s.capture_keystrokes) return std::nullopt;
      out.type = down ? "keyDown" : "keyUp";
      out.character = down ? e.text : std::string();
      out.is_a_repeat = repeat;
      break;
    }
  }
  const std::pair<bool, const char*> modifiers[] = {
      {s.shift, "shift"}, {s.control, "control"}, {s.option, "option"}, {s.command, "command"}};
  for (const auto& [on, name] : modifiers)
    if (on) out.active_modifiers.emplace_back(name);
  out.process_time_ms = process_time_ms;
  out.unix_time_ms = unix_time_ms;
  return out;
}

}  // namespace vl_capture::input
