// The area and window selection overlays, frame by frame with injected pointer input; the
// window overlay over real windows of another program on a virtual display.
#include "app/screens/recorder/area_select.h"
#include "app/screens/recorder/window_select.h"
#include "support/kit_frames.h"
#include "support/text_boxes.h"
#include "vl_capture/win.h"
#include "vl_platform/child_process.h"
#include "vl_platform/desktop.h"
#include "vl_platform/xvfb_server.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace vorelle {
namespace {

using recorder::area_select::AreaOutcome;

// The overlay over a 1000 x 700 area at the window's top-left corner.
struct AreaFrames {
  AreaFrames() : frames({1000, 700}) {
    frames.body = [this](ui::Context& ctx) {
      painted.shapes.clear();
      widgets::PaintInto into(painted);
      out = recorder::area_select::outcome::Pending{};
      recorder::area_select::show(ctx, rect, anchor, selection, std::nullopt, {{0, 0}, {1000, 700}}, origin, out);
    };
  }
  // Press at `from`, move to `to`, release; the outcome of the release frame.
  AreaOutcome drag(ui::Vec2 from, ui::Vec2 to, std::vector<ui::InputEvent> with_release = {}) {
    frames.frame({ui::ev::PointerMoved{from}});
    frames.frame({ui::ev::Button{0, true}});
    frames.frame({ui::ev::PointerMoved{to}});
    with_release.insert(with_release.begin(), ui::ev::Button{0, false});
    frames.frame(with_release);
    return out;
  }
  bool painted_text(std::string_view t) const {
    for (const auto& s : painted.all<ui::shape::Text>())
      if (s.text == t) return true;
    return false;
  }
  testing::KitFrames frames;
  ui::RecordingPainter painted;
  ui::Rect rect{{0, 0}, {1000, 700}};
  std::optional<ui::Vec2> anchor, origin;
  std::optional<ui::Rect> selection;
  AreaOutcome out = recorder::area_select::outcome::Pending{};
};

ui::Rect selected(const AreaOutcome& o) {
  const auto* s = std::get_if<recorder::area_select::outcome::Selected>(&o);
  return s ? s->rect : ui::Rect{};
}

TEST(SelectionOverlays, AreaDragsInEveryDirectionGiveOneSelection) {
  for (const auto& [from, to] : std::vector<std::pair<ui::Vec2, ui::Vec2>>{
           {{100, 50}, {500, 350}}, {{500, 350}, {100, 50}}, {{500, 50}, {100, 350}}, {{100, 350}, {500, 50}}}) {
    SCOPED_TRACE(std::to_string(from.x) + "," + std::to_string(from.y));
    AreaFrames f;
    EXPECT_EQ(selected(f.drag(from, to)), (ui::Rect{{100, 50}, {500, 350}}));
  }
}

TEST(SelectionOverlays, AreaSizePillHintAndTheOverlaysOrigin) {
  AreaFrames f;
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("Drag to select the area to record \u00B7 Esc to cancel"));
  f.origin = ui::Vec2{0, 0};
  f.frames.frame({ui::ev::PointerMoved{{100, 50}}});
  f.frames.frame({ui::ev::Button{0, true}});
  f.frames.frame({ui::ev::PointerMoved{{500, 350}}});
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("400 \u00D7 300"));
  EXPECT_FALSE(f.painted_text("Drag to select the area to record \u00B7 Esc to cancel"));
  f.frames.frame({ui::ev::Button{0, false}});
  EXPECT_EQ(selected(f.out), (ui::Rect{{100, 50}, {500, 350}}));

  // The result is offset by where the toolkit says the overlay window is.
  AreaFrames moved;
  moved.origin = ui::Vec2{1920, 30};
  EXPECT_EQ(selected(moved.drag({100, 50}, {500, 350})), (ui::Rect{{2020, 80}, {2420, 380}}));
  EXPECT_EQ(recorder::area_select::size_text(399.5f, std::nanf("")), "400 \u00D7 0");
}

TEST(SelectionOverlays, AreaClampedSmallDragsDroppedAndEscapeOverrides) {
  AreaFrames f;
  EXPECT_EQ(selected(f.drag({900, 600}, {1400, 900})), (ui::Rect{{900, 600}, {1000, 700}}));

  AreaFrames small;
  EXPECT_TRUE(std::holds_alternative<recorder::area_select::outcome::Pending>(small.drag({100, 100}, {131, 300})));
  EXPECT_FALSE(small.selection);
  EXPECT_FALSE(small.anchor);
  EXPECT_EQ(selected(small.drag({100, 100}, {132, 132})), (ui::Rect{{100, 100}, {132, 132}}));

  // The last move and the release arrive in one frame: the selection ends where the button rose
  // (the release itself is seen a frame after the move).
  AreaFrames late;
  late.frames.frame({ui::ev::PointerMoved{{100, 100}}});
  late.frames.frame({ui::ev::Button{0, true}});
  late.frames.frame({ui::ev::PointerMoved{{200, 200}}});
  late.frames.frame({ui::ev::PointerMoved{{500, 400}}, ui::ev::Button{0, false}});
  late.frames.frame({});
  EXPECT_EQ(selected(late.out), (ui::Rect{{100, 100}, {500, 400}}));

  AreaFrames esc;
  EXPECT_TRUE(std::holds_alternative<recorder::area_select::outcome::Cancelled>(
      esc.drag({100, 100}, {400, 400}, {ui::ev::Key{ui::key::Escape, true}})));
}

// Real windows of other programs (xmessage) on a private 1920 x 1080 display, listed and moved
// through the desktop as the program does; the overlay covers the display at its origin.
struct WindowFrames {
  WindowFrames() : frames({1920, 1080}) {
    frames.body = [this](ui::Context& ctx) {
      painted.shapes.clear();
      std::optional<widgets::PaintInto> into;
      if (!drawn) into.emplace(painted);
      out = recorder::window_select::outcome::Pending{};
      recorder::window_select::show(ctx, w, {{0, 0}, {1920, 1080}}, ui::Vec2{0, 0}, resize, out);
    };
    resize = [this](std::uint32_t pid, const vl_capture::Rect& from, const vl_capture::Rect& to) {
      return desktop ? vl_capture::win::move_window(*desktop, pid, from, to) : std::nullopt;
    };
  }
  // Maps an xmessage window titled `title` at `geometry` above the others and waits until the
  // desktop lists it. Its bounds are the geometry's size, inside the border that the geometry's
  // place is the outer corner of.
  void open(const std::string& title, const std::string& geometry, const std::string& border = "0") {
    auto child =
        vl_platform::ChildProcess::spawn({"xmessage", {"-bw", border, "-geometry", geometry, "-title", title, title}});
    ASSERT_TRUE(child) << "xmessage did not start";
    programs.push_back(std::move(*child));
    ASSERT_TRUE(wait_until([&] { return listed(title).has_value(); })) << title << " never showed";
  }
  // The entry of the window titled `title` as the overlay would list it now.
  std::optional<recorder::WindowEntry> listed(const std::string& title) const {
    for (const auto& e : recorder::window_select::WindowSelect::make(*desktop, w.rect).windows)
      if (e.title == title) return e;
    return std::nullopt;
  }
  // Whether the window titled `title` is listed with bounds `b`.
  bool listed_at(const std::string& title, const vl_capture::Rect& b) const {
    const auto e = listed(title);
    return e && e->bounds == b;
  }
  // Lists the desktop's windows into the overlay, as opening it does.
  void list() { w = recorder::window_select::WindowSelect::make(*desktop, {{0, 0}, {1920, 1080}}); }
  static bool wait_until(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  bool painted_text(std::string_view t) const {
    for (const auto& s : painted.all<ui::shape::Text>())
      if (s.text == t) return true;
    return false;
  }
  vl_platform::XvfbServer server{"1920x1080x24"};
  std::unique_ptr<vl_platform::Desktop> desktop = server.ok() ? vl_platform::open_x11_desktop() : nullptr;
  std::vector<vl_platform::ChildProcess> programs;
  testing::KitFrames frames;
  ui::RecordingPainter painted;
  bool drawn = false;  // painted into the frame instead of `painted`
  recorder::window_select::WindowSelect w;
  recorder::window_select::ResizeWindow resize;
  recorder::window_select::WindowOutcome out = recorder::window_select::outcome::Pending{};
};

#define NEED_DESKTOP(f) \
  if (!(f).desktop) GTEST_SKIP() << "no Xvfb"

TEST(SelectionOverlays, WindowUnderThePointerTopmostFirstWithItsLabel) {
  WindowFrames f;
  NEED_DESKTOP(f);
  // Mapped bottom to top: the last one lies over the others.
  f.open("big", "900x1000+1500+800");  // past the display's corner
  f.open("terminal", "800x600+600+400");
  f.open("notes.txt", "800x600+200+150");
  f.list();
  ASSERT_EQ(f.w.windows.size(), 3u);
  EXPECT_EQ(f.w.windows[0].title, "notes.txt");
  EXPECT_EQ(f.w.windows[0].bounds, (vl_capture::Rect{200, 150, 800, 600}));
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("Click a window to record it \u00B7 Esc to cancel"));
  f.frames.frame({ui::ev::PointerMoved{{700, 500}}});  // both lower windows are here: the upper one
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("xmessage  \u00B7  notes.txt  \u00B7  800 \u00D7 600"));
  f.frames.frame({ui::ev::PointerMoved{{1300, 950}}});
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("xmessage  \u00B7  terminal  \u00B7  800 \u00D7 600"));
  // A window past the display's edge: the highlight is cut, the label keeps its own size.
  f.frames.frame({ui::ev::PointerMoved{{1700, 1000}}});
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("xmessage  \u00B7  big  \u00B7  900 \u00D7 1000"));
  // With the upper window closed, the one beneath takes the shared point.
  f.programs.pop_back();
  ASSERT_TRUE(f.wait_until([&] { return !f.listed("notes.txt"); }));
  f.list();
  f.frames.frame({ui::ev::PointerMoved{{700, 500}}});
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("xmessage  \u00B7  terminal  \u00B7  800 \u00D7 600"));
  f.frames.frame({ui::ev::PointerMoved{{100, 100}}});
  f.frames.frame();
  EXPECT_TRUE(f.painted_text("Click a window to record it \u00B7 Esc to cancel"));

  // The label pill is as wide as its text and margins, whatever the highlight's width, and kept
  // inside the overlay.
  const ui::Rect display{{0, 0}, {1920, 1080}};
  EXPECT_EQ(recorder::window_select::label_rect({{1500, 800}, {1920, 1080}}, display, 10).center().y, 1064);
  EXPECT_EQ(recorder::window_select::label_rect({{0, 0}, {100, 50}}, display, 300).width(), 330);
  EXPECT_EQ(recorder::window_select::label_rect({{0, 0}, {100, 50}}, display, 300).min.x, 0);
  EXPECT_EQ(recorder::window_select::label_rect({{0, 0}, {600, 50}}, display, 40).width(), 120);
  // The panel stays inside the overlay.
  EXPECT_EQ(recorder::window_select::panel_rect({{1700, 0}, {1920, 300}}, {{0, 0}, {1920, 1080}}).max.x, 1920);
  EXPECT_EQ(recorder::window_select::panel_rect({{0, 0}, {100, 300}}, {{0, 0}, {1920, 1080}}).min.x, 0);
}

// A narrow window, as a terminal of 9:16: its label pill is as wide as the label, not as the
// window, so the label stays on the pill.
TEST(SelectionOverlays, TheLabelPillOfANarrowWindowHoldsItsText) {
  WindowFrames f;
  NEED_DESKTOP(f);
  f.drawn = true;
  f.open("user@host: ~/projects/vorelle", "304x540+300+200");
  f.list();
  f.frames.frame({ui::ev::PointerMoved{{450, 400}}});
  f.frames.frame();
  ASSERT_TRUE(f.listed("user@host: ~/projects/vorelle"));
  EXPECT_TRUE(testing::text_keeps_to_its_boxes());
}

// The point of the panel's `i`th aspect button (5: "Record window") over a highlight.
ui::Vec2 panel_button(ui::Rect highlight, int i) {
  const ui::Rect panel = recorder::window_select::panel_rect(highlight, {{0, 0}, {1920, 1080}});
  return i < 5 ? ui::Vec2{panel.min.x + 8 + 64 * float(i) + 30, panel.min.y + 24}
               : ui::Vec2{panel.min.x + 336 + 78, panel.min.y + 24};
}

TEST(SelectionOverlays, AspectsResizeTheChosenWindowAndOriginalRestoresIt) {
  WindowFrames f;
  NEED_DESKTOP(f);
  f.open("editor", "1000x1000+98+18", "2");  // a border of 2 around, no part of what is seen and resized
  f.list();
  ASSERT_EQ(f.w.windows.size(), 1u);
  const recorder::WindowEntry first = f.w.windows[0];
  ASSERT_EQ(first.bounds, (vl_capture::Rect{100, 20, 1000, 1000}));
  // The panel is centred on the window: 16:9 is the second button.
  f.frames.click(panel_button({{100, 20}, {1100, 1020}}, 1));
  const vl_capture::Rect wide{0, 38, 1778, 1000};  // the height kept below the band
  EXPECT_EQ(f.w.aspect, 1u);
  ASSERT_TRUE(f.w.chosen);
  EXPECT_EQ(f.w.chosen->bounds, wide);
  EXPECT_TRUE(f.wait_until([&] { return f.listed_at("editor", wide); })) << "the window was not resized";
  // Chosen, it stays highlighted wherever the pointer goes; Original brings the first bounds back.
  f.frames.click(panel_button({{0, 38}, {1778, 1038}}, 0));
  EXPECT_EQ(f.w.aspect, 0u);
  EXPECT_EQ(f.w.chosen->bounds, first.bounds);
  EXPECT_TRUE(f.wait_until([&] { return f.listed_at("editor", first.bounds); })) << "not restored";

  // A resize that cannot be made (the window's program has gone) leaves a message and the
  // bounds; "Record window" still chooses.
  // The overlay stops listing the window once its program is gone, but the X server destroys
  // the window only when it has seen the connection close: until then it can still be resized.
  f.programs.clear();
  ASSERT_TRUE(f.wait_until([&] { return !f.listed("editor") && !f.desktop->outer_bounds(first.id); }));
  f.frames.click(panel_button({{100, 20}, {1100, 1020}}, 3));
  EXPECT_EQ(f.w.message, std::string(recorder::window_select::kResizeMessage));
  EXPECT_EQ(f.w.chosen->bounds, first.bounds);
  f.frames.frame();
  EXPECT_TRUE(f.painted_text(recorder::window_select::kResizeMessage));
  f.frames.click(panel_button({{100, 20}, {1100, 1020}}, 5));
  const auto* chosen = std::get_if<recorder::window_select::outcome::Chosen>(&f.out);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->window.id, first.id);
}

TEST(SelectionOverlays, AClickElsewhereReleasesAndEscapeOverridesAChoice) {
  WindowFrames f;
  NEED_DESKTOP(f);
  f.open("editor", "400x300+200+150");
  f.list();
  ASSERT_EQ(f.w.windows.size(), 1u);
  f.frames.click(panel_button({{200, 150}, {600, 450}}, 1));
  ASSERT_TRUE(f.w.chosen);
  const vl_capture::Rect resized = f.w.chosen->bounds;
  EXPECT_NE(resized, f.w.windows[0].bounds);
  f.frames.click({1500, 900});  // empty space: released, its new size kept
  EXPECT_FALSE(f.w.chosen);
  EXPECT_EQ(f.w.aspect, 0u);
  EXPECT_TRUE(std::holds_alternative<recorder::window_select::outcome::Pending>(f.out));
  EXPECT_TRUE(f.wait_until([&] { return f.listed_at("editor", resized); }));

  f.list();
  f.frames.frame({ui::ev::PointerMoved{{300, 200}}});
  f.frames.frame({ui::ev::PointerMoved{{300, 200}}});
  f.frames.frame({ui::ev::Button{0, true}});
  f.frames.frame({ui::ev::Button{0, false}, ui::ev::Key{ui::key::Escape, true}});
  EXPECT_TRUE(std::holds_alternative<recorder::window_select::outcome::Cancelled>(f.out));
}

}  // namespace
}  // namespace vorelle
