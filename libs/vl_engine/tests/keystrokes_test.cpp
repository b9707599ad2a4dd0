/*
 * Checks which key presses are shown as keystrokes and with which key labels. A table feeds one
 * press at a time through keystrokes and compares the labels, while a second test covers the
 * skipping of repeats and the order of the result. The single_letters switch decides whether keys
 * pressed without a command-like modifier appear.
 */
#include "vl_engine/keystrokes.h"

#include <gtest/gtest.h>

namespace vl_engine {
namespace {

using Keys = std::vector<std::string>;

// One press and its outcome; code is the key code, used where the character is absent, empty or,
// with option, not wanted.
struct Case {
  const char* what;
  std::vector<std::string> modifiers;
  std::optional<std::string> character;
  std::optional<std::uint32_t> code;
  bool single_letters;
  std::optional<Keys> want;  // none: not shown
};

TEST(Keystrokes, Labels) {
  // Modifiers are put in a fixed order, whatever order they arrive in. Shift alone does not make a
  // letter a shortcut, and when single letters are on, "A" appears without the shift sign. With
  // control, \x03 is read as the letter 64 places higher, C, but without it the same character is
  // Enter. Modifier names must match exactly: "Command" and "cmd" count as no modifier, so that
  // press is hidden.
  const Case cases[] = {
      {"command C", {"command"}, "c", 8, false, Keys{"⌘", "C"}},
      {"all modifiers in order", {"command", "shift", "option", "control"}, "c", 8, false, Keys{"⌃", "⌥", "⇧", "⌘", "C"}},
      {"control character", {"control"}, "\x03", std::nullopt, false, Keys{"⌃", "C"}},
      {"enter character", {}, "\x03", std::nullopt, true, Keys{"⏎"}},
      {"enter character hidden", {}, "\x03", std::nullopt, false, std::nullopt},
      {"option: code wins", {"option"}, "å", 0, false, Keys{"⌥", "A"}},
      {"command: character wins", {"command"}, "å", 0, false, Keys{"⌘", "Å"}},
      {"shift tab", {"shift"}, std::nullopt, 48, false, Keys{"⇧", "⇥"}},
      {"shift letter", {"shift"}, "A", 0, false, std::nullopt},
      {"shift letter single", {"shift"}, "A", 0, true, Keys{"A"}},
      {"space", {}, " ", 49, false, std::nullopt},
      {"space single", {}, " ", 49, true, Keys{"Space"}},
      {"F5", {"command"}, std::nullopt, 96, false, Keys{"⌘", "F5"}},
      {"F13", {"command"}, std::nullopt, 105, false, std::nullopt},
      {"sharp s", {}, "ß", std::nullopt, true, Keys{"SS"}},
      {"code outside tables", {"command"}, "1", 10, false, Keys{"⌘", "1"}},
      {"code outside tables, no character", {"command"}, std::nullopt, 10, false, std::nullopt},
      {"modifier case", {"Command", "cmd"}, "c", 8, false, std::nullopt},
      {"empty character falls back to the code", {"command"}, "", 8, false, Keys{"⌘", "C"}},
      {"only the first character", {"command"}, "ab", std::nullopt, false, Keys{"⌘", "A"}},
      {"arrow character", {"command"}, "\uF702", std::nullopt, false, Keys{"⌘", "←"}},
      {"delete character", {"control"}, "\x08", std::nullopt, false, Keys{"⌃", "⌫"}},
      {"C1 control", {"command"}, "\u0085", std::nullopt, false, std::nullopt},
      {"private use stays", {"command"}, "\uE000", std::nullopt, false, Keys{"⌘", "\uE000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto shown = keystrokes({{c.modifiers, c.character, c.code, 5, false}}, c.single_letters);
    // A hidden press gives no entry at all, not one with an empty key list.
    if (!c.want) {
      EXPECT_TRUE(shown.empty());
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].keys, *c.want);
    EXPECT_EQ(shown[0].time_ms, 5);
  }
}

TEST(Keystrokes, RepeatsAreSkippedAndOrderIsByTime) {
  // The times are 300, 100, 100 and 200, and the last press is a repeat, so B, C and A remain.
  const std::vector<KeyPress> presses{
      {{"command"}, "a", 0, 300, false}, {{"command"}, "b", 11, 100, false},
      {{"command"}, "c", 8, 100, false}, {{"command"}, "v", 9, 200, true}};
  const auto shown = keystrokes(presses, false);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].keys.back(), "B");  // equal times keep their input order
  EXPECT_EQ(shown[1].keys.back(), "C");
  EXPECT_EQ(shown[2].keys.back(), "A");
  EXPECT_TRUE(keystrokes({}, true).empty());
}

}  // namespace
}  // namespace vl_engine
