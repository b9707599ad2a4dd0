/*
 * Each frame empties the editor's control map and draws the body again, so a lookup by name gives
 * the rectangle of the last drawn frame. Clicks by name draw a frame first and aim at the centre
 * of the rectangle found; other input goes through frames as pointer, button and text events. The
 * free functions draw nothing: they find a row of a table by name and read or set its choice on a
 * project config.
 */
#pragma once
// The inspector of one sidebar view drawn alone in a tall headless window over a fixture
// editor, its controls found where the view recorded them ("inspector <name>").

#include "app/editor/panels/sidebar/inspector.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "support/inspector_frames.h"
#include "support/kit_frames.h"

#include <gtest/gtest.h>

namespace vorelle::editor::testing {

// The frame body captures `this` and the editor is held by reference, so the object must stay
// where it was built and the editor must outlive it.
class ViewFrames {
 public:
  ViewFrames(Editor& ed, SidebarSection view, ui::Vec2 size = {430, 1600}) : f_(size), ed_(ed) {
    f_.body = [this, view](ui::Context& ctx) {
      // Without this, a control that is no longer drawn would still be found at its old place.
      ed_.controls.clear();
      if (draw) draw(ctx);
      else sidebar::inspector(ctx, ed_.view(), view);
    };
  }
  // Draws something else than the view (a piece of another panel).
  std::function<void(ui::Context&)> draw;

  void frame(std::vector<ui::InputEvent> events = {}) { f_.frame(std::move(events)); }
  bool has(const std::string& name) const { return ed_.controls.contains("inspector " + name); }
  ui::Rect control(const std::string& name) {
    const auto it = ed_.controls.find("inspector " + name);
    if (it == ed_.controls.end()) {
      // Fails the test without stopping it: the caller goes on with a default rectangle.
      ADD_FAILURE() << "no control " << name;
      return {};
    }
    return it->second;
  }
  void click_at(ui::Vec2 at) { f_.click(at); }
  void click(const std::string& name) {
    frame();
    f_.click(control(name).center());
  }
  void double_click(const std::string& name) {
    frame();
    // Read once, before the presses: both clicks land on the same point even if the first one
    // changes the layout.
    const ui::Vec2 at = control(name).center();
    frame({ui::ev::PointerMoved{at}});
    // Sent twice because the hover follows the pointer one frame late; the press then finds the
    // control hovered.
    frame({ui::ev::PointerMoved{at}});
    for (int i = 0; i < 2; ++i) {
      frame({ui::ev::Button{0, true}});
      frame({ui::ev::Button{0, false}});
    }
  }
  void drag(ui::Vec2 from, ui::Vec2 to) {
    frame({ui::ev::PointerMoved{from}});
    frame({ui::ev::PointerMoved{from}});
    frame({ui::ev::Button{0, true}});
    // A stop halfway, so the drag is seen moving before it arrives: from (10, 20) to (30, 60) it
    // passes (20, 40).
    frame({ui::ev::PointerMoved{{(from.x + to.x) / 2, (from.y + to.y) / 2}}});
    frame({ui::ev::PointerMoved{to}});
    frame({ui::ev::Button{0, false}});
    frame();
  }
  void type(std::string_view ascii) {
    // One frame a character. Each byte becomes its own code point, so a letter of several UTF-8
    // bytes would arrive as several letters.
    for (const char c : ascii) frame({ui::ev::Text{static_cast<char32_t>(c)}});
  }

 private:
  vorelle::testing::KitFrames f_;
  Editor& ed_;
};

// The row of a view's table called `name`.
inline const sidebar::Control& row(std::span<const sidebar::Control> rows, std::string_view name) {
  const sidebar::Control* c = sidebar::find_row(rows, name);
  if (!c) {
    ADD_FAILURE() << "no row " << name;
    // Static because a reference to it is returned, which must stay valid after the call.
    static const sidebar::Control none{.row = sidebar::Row::Title, .label = ""};
    return none;
  }
  return *c;
}
inline std::optional<std::size_t> shown(std::span<const sidebar::Control> rows, std::string_view name,
                                        const vl_project::Config& c) {
  return row(rows, name).choice->shown(c);
}
// Takes the config by value: the caller's own stays as it was and the changed copy is returned.
inline vl_project::Config chosen(std::span<const sidebar::Control> rows, std::string_view name,
                                 vl_project::Config c, std::size_t option) {
  row(rows, name).choice->choose(c, option);
  return c;
}

}  // namespace vorelle::editor::testing
