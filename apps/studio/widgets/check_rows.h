#pragma once
// Menu rows with a check mark in front of the chosen entry, and on/off toggles drawn as a
// circle beside a label. A check row's click selects nothing by itself; a toggle flips its
// value and marks the response changed.

#include "ui/context.h"
#include "ui/painter.h"

#include <string_view>

namespace vorelle::widgets {

// A check row: the label width + 44 by 24.
ui::Vec2 check_row_size(float label_width);
// A toggle chip: the label width + 24 by max(label height, 16) + 4.
ui::Vec2 toggle_chip_size(ui::Vec2 label_size);

ui::Response check_row(ui::Context& ctx, bool selected, std::string_view label);

// The menus' command rows and sub-menu entries, which the toolkit's menu buttons make, in the
// check rows' look, so that every menu's rows look alike: as high as a check row, the label
// after the check mark's gutter, the check rows' rounded fill behind the row under the pointer
// (or whose sub-menu is open). The toolkit's own rows are as high as their text and square.
// A command row is true when chosen (the menu then closes); `checked` shows the check mark.
bool menu_item(std::string_view label, bool checked = false, bool enabled = true);

// A sub-menu's entry; while open() its rows go between construction and destruction.
class SubMenu {
 public:
  explicit SubMenu(std::string_view label, bool enabled = true);
  ~SubMenu();
  SubMenu(const SubMenu&) = delete;
  SubMenu& operator=(const SubMenu&) = delete;
  bool open() const { return open_; }

 private:
  void end_row() const;
  bool open_ = false;
  float pad_ = 0;
};

enum class LabelWrap : std::uint8_t { Wrap, Truncate };
// `font_size` 0: the area's body text size.
ui::Response toggle_chip(ui::Context& ctx, bool& value, std::string_view label, LabelWrap wrap = LabelWrap::Wrap,
                         float font_size = 0);

}  // namespace vorelle::widgets
