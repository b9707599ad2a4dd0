/*
 * Searches, runs and lists menu entries, following sub-menu rows only in the search.
 */
#include "app/editor/menu_entries.h"

namespace vorelle::editor {

const MenuEntry* find_entry(const std::vector<MenuEntry>& entries, const std::string& label) {
  for (const MenuEntry& e : entries) {
    if (e.kind != EntryKind::Separator && e.label == label) return &e;
    // Depth first: a match inside an earlier sub-menu wins over a later entry of the outer list.
    if (const MenuEntry* inner = find_entry(e.rows, label)) return inner;
  }
  return nullptr;
}

bool choose(const MenuEntry& entry, const editor::EditorView& ed) {
  // Calling an empty std::function would throw.
  if (!entry.enabled || !entry.act) return false;
  entry.act(ed);
  return true;
}

std::vector<std::string> labels(const std::vector<MenuEntry>& entries) {
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const MenuEntry& e : entries) out.push_back(e.kind == EntryKind::Separator ? "-" : e.label);
  return out;
}

}  // namespace vorelle::editor
