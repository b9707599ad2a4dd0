#pragma once
// The timeline's menus as data: each entry pairs what it shows (label, kind, enabled, check
// mark, hover text) with the effect it has on the editor when chosen. Builders make the entries
// anew every frame from the editor, so an entry always shows the project as it is; tests run the
// effects without a window, and one drawer shows every menu the same way.

#include <functional>
#include <string>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::editor {

enum class EntryKind : unsigned char { Button, CheckRow, CheckBox, SubMenu, Separator, Hint };

struct MenuEntry {
  EntryKind kind = EntryKind::Button;
  std::string label;
  bool enabled = true;
  bool checked = false;  // check rows and check boxes
  std::string hover;     // shown only while enabled
  std::function<void(const editor::EditorView&)> act;
  std::vector<MenuEntry> rows;  // a sub-menu's
};

struct Menu {
  float min_width = 0;
  std::vector<MenuEntry> entries;
};

// The narrowest an item's menu is drawn.
inline constexpr float kItemMenuMinWidth = 160;

inline MenuEntry button(std::string label, std::function<void(const editor::EditorView&)> act, bool enabled = true,
                        std::string hover = {}) {
  return {EntryKind::Button, std::move(label), enabled, false, std::move(hover), std::move(act), {}};
}
inline MenuEntry check_row(std::string label, bool checked, std::function<void(const editor::EditorView&)> act) {
  return {EntryKind::CheckRow, std::move(label), true, checked, {}, std::move(act), {}};
}
inline MenuEntry check_box(std::string label, bool checked, std::function<void(const editor::EditorView&)> act) {
  return {EntryKind::CheckBox, std::move(label), true, checked, {}, std::move(act), {}};
}
inline MenuEntry sub_menu(std::string label, std::vector<MenuEntry> rows) {
  return {EntryKind::SubMenu, std::move(label), true, false, {}, {}, std::move(rows)};
}
inline MenuEntry separator() { return {EntryKind::Separator, {}, true, false, {}, {}, {}}; }
// A line of small muted text that cannot be chosen.
inline MenuEntry hint(std::string text) { return {EntryKind::Hint, std::move(text), false, false, {}, {}, {}}; }

// The entry with the label (searching sub-menus too), or null.
const MenuEntry* find_entry(const std::vector<MenuEntry>& entries, const std::string& label);

// Runs the chosen entry's effect; a disabled entry or one without an effect does nothing.
// True when it acted.
bool choose(const MenuEntry& entry, const editor::EditorView& ed);

// The labels in order, separators as "-", for tests and logs.
std::vector<std::string> labels(const std::vector<MenuEntry>& entries);

}  // namespace vorelle::editor
