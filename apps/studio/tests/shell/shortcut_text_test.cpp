// Shortcuts named as a Linux keyboard prints them, in every text of the program.
#include "app/base/shortcut_text.h"
#include "app/editor/screen/screen.h"
#include "app/editor/sidebar_section.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorelle::shell {
namespace {

// The modifier and key symbols of another system's keyboard (command, shift, option, control,
// delete) as the sources may hold them: UTF-8, or an escape in a string literal, which is
// looked for in the line in upper case.
std::vector<std::string> foreign_key_symbols() {
  std::vector<std::string> out;
  for (const char* code : {"2318", "21E7", "2325", "2303", "232B"}) {
    out.push_back(std::string("\\U") + code);
    const unsigned cp = std::stoul(code, nullptr, 16);
    // A code point from U+0800 to U+FFFF takes three bytes in UTF-8, with 4, 6 and 6 bits of the
    // code. U+2318 gives E2 8C 98: the top bits are 2, the middle six 0x0C and the low six 0x18.
    out.push_back({char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))});
  }
  return out;
}

TEST(ShortcutText, ModifiersAsTheKeyboardNamesThem) {
  namespace m = base::modifier;
  // The modifiers are or-ed bits and carry no order, so the last case, written Alt, Shift, Ctrl,
  // must still come out as Ctrl+Shift+Alt.
  const struct {
    std::uint8_t modifiers;
    std::string_view key, text;
  } cases[] = {
      {m::Ctrl | m::Shift, "Z", "Ctrl+Shift+Z"}, {m::Alt, "\u2191", "Alt+\u2191"}, {m::None, base::kDeleteKey, "Del"},
      {m::Alt | m::Shift | m::Ctrl, "K", "Ctrl+Shift+Alt+K"},
  };
  for (const auto& c : cases) EXPECT_EQ(base::shortcut_text(c.modifiers, c.key), c.text);
  EXPECT_EQ(base::with_shortcut("Undo", m::Ctrl, "Z"), "Undo (Ctrl+Z)");
}

TEST(ShortcutText, TheEditorsHelpAndTheAgentsTab) {
  EXPECT_EQ(screen::shortcut_help(),
            "Shortcuts: Space play \u00B7 S split \u00B7 R record voice-over \u00B7 T title \u00B7 I image or video "
            "\u00B7 M mask \u00B7 Alt+\u2191\u2193 audio layer \u00B7 Del delete \u00B7 Ctrl+Z undo \u00B7 Ctrl+S save "
            "\u00B7 Ctrl+Shift+E export \u00B7 [ ] jump cuts \u00B7 Ctrl+1\u2026Ctrl+0 sidebar \u00B7 Ctrl+L agent "
            "\u00B7 Ctrl+\\ toggle sidebar");
  // A section with a shortcut shows it in brackets after its name; one without shows the bare
  // name, with no empty brackets.
  EXPECT_EQ(editor::section_label(editor::SidebarSection::Agent), "Agent (Ctrl+L)");
  EXPECT_EQ(editor::section_label(editor::SidebarSection::Captions), "Captions");
}

TEST(ShortcutText, NoTextOfTheProgramNamesKeysWithAnotherSystemsSymbols) {
  const std::filesystem::path studio = std::filesystem::path(VL_SOURCE_DIR) / "apps" / "studio";
  const auto symbols = foreign_key_symbols();
  std::vector<std::string> found;
  for (const char* part : {"app", "ui", "widgets"}) {
    // A missing folder makes the iterator throw, which fails the test instead of letting it pass
    // with nothing read.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(studio / part)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::string upper = line;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& s : symbols)
          if (upper.find(s) != std::string::npos)
            found.push_back(std::filesystem::relative(entry.path(), studio).string() + ":" + std::to_string(n));
      }
    }
  }
  // Matches are gathered as path:line, so one run shows them together; a line with two of the
  // symbols is listed twice.
  EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

}  // namespace
}  // namespace vorelle::shell
