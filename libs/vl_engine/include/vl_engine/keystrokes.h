#pragma once
// Keystroke badges: which key presses of a recording are shown as keycaps, and their texts.
// Key codes are Mac virtual key codes; the labels use the Mac keyboard's symbols.

#include "vl_engine/input_track.h"

#include <string>
#include <vector>

namespace vl_engine {

struct Keystroke {
  // Zero to four modifier symbols in the order "⌃", "⌥", "⇧", "⌘", then one key label.
  std::vector<std::string> keys;
  double time_ms = 0;
  friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

// The shown keystrokes ordered by time. Shortcuts with command, control or option are always
// shown, shift with a named key (Tab, arrows...) too; `single_letters` shows the other presses.
std::vector<Keystroke> keystrokes(const std::vector<KeyPress>& presses, bool single_letters);

}  // namespace vl_engine
