/*
 * Turns key presses into the keystrokes to show, each a list of labels with modifier symbols first
 * and the key last. For each press, final_label chooses between a label from the key code and one
 * from the typed character. keystrokes then decides from the modifiers whether the press is shown
 * at all, and sorts the result by time.
 */
#include "vl_engine/keystrokes.h"

#include "vl_core/total_order.h"
#include "vl_core/unicode.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace vl_engine {
namespace {

struct KeyLabel {
  std::string text;
  bool named = false;  // a key that is not a character (Return, arrows, function keys...)
};

struct CodeLabel {
  std::uint32_t key;  // the key code
  std::string_view label;
};

constexpr CodeLabel kNamedKeys[] = {
    {36, "\u23CE"}, {76, "\u23CE"}, {48, "\u21E5"},  {49, "Space"},  {51, "\u232B"},
    {53, "\u238B"}, {115, "\u2196"}, {116, "\u21DE"}, {117, "\u2326"}, {119, "\u2198"},
    {121, "\u21DF"}, {123, "\u2190"}, {124, "\u2192"}, {125, "\u2193"}, {126, "\u2191"},
};

constexpr CodeLabel kFunctionKeys[] = {
    {122, "F1"}, {120, "F2"}, {99, "F3"},   {118, "F4"}, {96, "F5"},   {97, "F6"},
    {98, "F7"},  {100, "F8"}, {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"},
};

// The ANSI layout.
constexpr CodeLabel kCharacterKeys[] = {
    {0, "A"},  {1, "S"},  {2, "D"},  {3, "F"},  {4, "H"},  {5, "G"},  {6, "Z"},  {7, "X"},  {8, "C"},
    {9, "V"},  {11, "B"}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"}, {17, "T"}, {18, "1"},
    {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {24, "="}, {25, "9"}, {26, "7"}, {27, "-"},
    {28, "8"}, {29, "0"}, {30, "]"}, {31, "O"}, {32, "U"}, {33, "["}, {34, "I"}, {35, "P"}, {37, "L"},
    {38, "J"}, {39, "'"}, {40, "K"}, {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"}, {45, "N"}, {46, "M"},
    {47, "."}, {50, "`"},
};

struct CharLabel {
  char32_t key;  // the character
  std::string_view label;
};

// Characters that stand for named keys (the U+F7xx range holds the function-key characters).
constexpr CharLabel kNamedCharacters[] = {
    {0x03, "\u23CE"},   {0x0A, "\u23CE"},   {0x0D, "\u23CE"},   {0x08, "\u232B"},   {0x7F, "\u232B"},
    {0x09, "\u21E5"},   {0x19, "\u21E5"},   {0x1B, "\u238B"},   {0x20, "Space"},    {0xF700, "\u2191"},
    {0xF701, "\u2193"}, {0xF702, "\u2190"}, {0xF703, "\u2192"}, {0xF728, "\u2326"}, {0xF729, "\u2196"},
    {0xF72B, "\u2198"}, {0xF72C, "\u21DE"}, {0xF72D, "\u21DF"},
};

// Control characters that option or control turn into their own keys.
constexpr CharLabel kControlCharacters[] = {{0x08, "\u232B"}, {0x09, "\u21E5"}, {0x0D, "\u23CE"}};

// Serves both kinds of table, since each names its searched member `key`. The result is null when
// nothing matches, and otherwise points into a constant table, so it stays valid.
template <class Table, class Key>
const auto* find_in(const Table& table, Key key) {
  auto it = std::find_if(std::begin(table), std::end(table), [&](const auto& e) { return e.key == key; });
  return it == std::end(table) ? nullptr : &*it;
}

struct Modifiers {
  bool command = false, control = false, option = false, shift = false;
  // Shift is left out: alone it does not make a shortcut.
  bool shortcut() const { return command || control || option; }
};

Modifiers read_modifiers(const std::vector<std::string>& names) {
  Modifiers m;
  for (const std::string& n : names) {
    if (n == "command") m.command = true;
    if (n == "control") m.control = true;
    if (n == "option") m.option = true;
    if (n == "shift") m.shift = true;
  }
  return m;
}

std::optional<KeyLabel> label_from_code(std::uint32_t code) {
  if (const auto* e = find_in(kNamedKeys, code)) return KeyLabel{std::string(e->label), true};
  if (const auto* e = find_in(kFunctionKeys, code)) return KeyLabel{std::string(e->label), true};
  if (const auto* e = find_in(kCharacterKeys, code)) return KeyLabel{std::string(e->label), false};
  return std::nullopt;
}

// Only the first character of `text` counts.
std::optional<KeyLabel> label_from_character(std::string_view text, const Modifiers& m) {
  if (text.empty()) return std::nullopt;
  std::size_t pos = 0;
  const char32_t c = vl::unicode::next_scalar(text, pos);
  if (m.option || m.control) {
    if (const auto* e = find_in(kControlCharacters, c)) return KeyLabel{std::string(e->label), true};
    // Control with a letter yields the codes 1 to 26, and adding 0x40 restores the letter: 0x03
    // becomes C. This has to precede the lookup in kNamedCharacters, where 0x03 stands for a named
    // key.
    if (c >= 0x01 && c <= 0x1A) return KeyLabel{std::string(1, static_cast<char>(c + 0x40)), false};
  }
  if (const auto* e = find_in(kNamedCharacters, c)) return KeyLabel{std::string(e->label), true};
  // Control characters without a label of their own are given none, which lets final_label fall
  // back to the key code.
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return std::nullopt;
  std::string one;
  vl::unicode::append_utf8(one, c);
  return KeyLabel{vl::unicode::to_upper(one), false};
}

std::optional<KeyLabel> final_label(const KeyPress& press, const Modifiers& m) {
  std::optional<KeyLabel> from_code;
  if (press.key_code) from_code = label_from_code(*press.key_code);
  // Option and control change the character that is typed, so the key code decides then, as it
  // does for named keys. Otherwise the character is preferred because it follows the user's
  // layout: code 12 is Q in the ANSI table, but a French keyboard types "a" there.
  if (from_code && (from_code->named || m.option || m.control)) return from_code;
  if (press.character) {
    if (auto from_char = label_from_character(*press.character, m)) return from_char;
  }
  return from_code;
}

}  // namespace

std::vector<Keystroke> keystrokes(const std::vector<KeyPress>& presses, bool single_letters) {
  std::vector<Keystroke> shown;
  for (const KeyPress& press : presses) {
    // A key held down is shown once, for its first press.
    if (press.is_repeat) continue;
    const Modifiers m = read_modifiers(press.modifiers);
    std::optional<KeyLabel> label = final_label(press, m);
    if (!label) continue;
    Keystroke k{{}, press.time_ms};
    // Symbols come in a fixed order, whatever the order in `modifiers`: command, shift and C give
    // shift, command, C.
    if (m.shortcut()) {
      if (m.control) k.keys.emplace_back("\u2303");
      if (m.option) k.keys.emplace_back("\u2325");
      if (m.shift) k.keys.emplace_back("\u21E7");
      if (m.command) k.keys.emplace_back("\u2318");
    } else if (m.shift && label->named) {
      k.keys.emplace_back("\u21E7");
    } else if (!single_letters) {
      continue;
    }
    k.keys.push_back(std::move(label->text));
    shown.push_back(std::move(k));
  }
  // Stable, so presses with the same time stay in the order they came.
  vl::stable_sort_by_total_order(shown, &Keystroke::time_ms);
  return shown;
}

}  // namespace vl_engine
