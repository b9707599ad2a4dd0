#include "app/base/shortcut_text.h"

#include <array>

namespace vorelle::base {
namespace {

struct ModifierName {
  std::uint8_t bit;
  std::string_view name;
};
constexpr std::array<ModifierName, 3> kModifierNames{{
    {modifier::Ctrl, "Ctrl+"}, {modifier::Shift, "Shift+"}, {modifier::Alt, "Alt+"}}};

}  // namespace

std::string shortcut_text(std::uint8_t modifiers, std::string_view key) {
  std::string text;
  for (const ModifierName& m : kModifierNames)
    if (modifiers & m.bit) text += m.name;
  text += key;
  return text;
}

std::string with_shortcut(std::string_view text, std::uint8_t modifiers, std::string_view key) {
  return std::string(text) + " (" + shortcut_text(modifiers, key) + ")";
}

}  // namespace vorelle::base
