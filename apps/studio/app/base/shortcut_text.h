#pragma once
// How hints, tooltips, menus and messages name a keyboard shortcut: the modifiers as a Linux
// keyboard prints them, each joined to what follows by "+" ("Ctrl+Shift+Z"). Every such text is
// made here, so that the program names its keys one way everywhere.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorelle::base {

// Modifiers held with a key; Ctrl stands for the editor's command modifier (Ctrl or Super).
namespace modifier {
inline constexpr std::uint8_t None = 0, Ctrl = 1, Shift = 2, Alt = 4;
}

// The key that deletes the selection (Backspace does too).
inline constexpr std::string_view kDeleteKey = "Del";

// The modifiers in the order Ctrl, Shift, Alt, then `key`: "Ctrl+Shift+Z", "Alt+\u2191", "Del".
std::string shortcut_text(std::uint8_t modifiers, std::string_view key);

// `text` with the shortcut in parentheses after it: "Undo (Ctrl+Z)".
std::string with_shortcut(std::string_view text, std::uint8_t modifiers, std::string_view key);

}  // namespace vorelle::base
