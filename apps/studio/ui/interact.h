#pragma once
// The interaction rules of our own widgets, in one place:
// - where widgets overlap, the one drawn last in the frame gets the hover (it is on top);
// - a press that turned into a drag is not reported as a click on release;
// - the pointer over a clickable widget is the pointing hand, unless a widget asks for the
//   horizontal-resize cursor (a trim handle);
// - a secondary click and a double click go to the hovered widget.
// - a widget takes the pointer only where it shows: inside the clip rectangle of the window it
//   is drawn in (a panel, a scrolled child's view cut by its parents') and of a scrolled area,
//   so a part scrolled out of view leaves the pointer to what lies there;
// - an open menu (any of the toolkit's pop-ups) lies above every widget: its rows win the
//   pointer wherever they are drawn in the frame, and the rest of its area gives the pointer
//   to none of the widgets under it;
// - the widgets behind a modal dialog take nothing from the pointer;
// Hit rectangles of one frame decide the hover of the next (the frame before is the picture
// the user sees).

#include "ui/window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vorelle::ui {

class HitIndex;

struct Rect {
  Vec2 min, max;
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Response {
  Rect rect;
  bool hovered = false;
  bool pressed = false;       // the button went down on the widget this frame
  bool clicked = false;       // released on the widget without a drag
  bool drag_started = false;  // the press moved beyond the drag threshold this frame
  bool dragging = false;
  Vec2 drag_delta;            // since the press
  Vec2 frame_delta;           // pointer movement since the previous frame, while held
  bool secondary_clicked = false;
  bool double_clicked = false;  // the second primary press of a double click
  bool changed = false;       // the widget changed its value this frame
  bool has_focus = false;     // a text field holds the keyboard focus
  bool lost_focus = false;    // a text field gave the keyboard focus up this frame
};

class Interaction {
 public:
  // One widget with a stable id (unique within the frame).
  Response interact(std::uint32_t id, Rect rect, bool clickable = true);
  // The hits of widgets laid out on an earlier frame, or of this frame's widgets answered with
  // respond(): they stand at this place of the drawing order, so they decide the next frame's
  // hover as if each of those widgets had been interacted here. The index stays sealed and
  // unchanged until the next frame begins.
  void keep_hits(std::shared_ptr<const HitIndex> hits);
  // While set, every hit counts only inside `visible` (the part of a scrolled area on screen),
  // so what is scrolled out of it cannot take the pointer from the widgets it lies under.
  void set_visible_area(std::optional<Rect> visible) { visible_ = visible; }
  const std::optional<Rect>& visible_area() const { return visible_; }
  // A widget whose hit a kept index holds: interact() without recording the hit again.
  Response respond(std::uint32_t id, Rect rect, bool clickable = true);

  // While set, the widgets interacted are behind a modal dialog: none is hovered, pressed,
  // clicked or dragged, though their hits still stand in the drawing order.
  void set_blocked(bool blocked) { blocked_ = blocked; }

  // The areas of the pop-ups open on screen, above everything else; set before begin_frame.
  void set_popups(std::vector<Rect> areas) { popups_ = std::move(areas); }

  // Frame hooks (called by the context): the pointer state of the frame.
  void begin_frame(Vec2 pointer, bool pointer_known, bool button_down, bool button_pressed, bool button_released,
                   float drag_threshold);
  // The secondary button's click and the primary's double click of the frame.
  void set_clicks(bool secondary_clicked, bool double_clicked);
  void end_frame();
  bool wants_hand_cursor() const { return hand_cursor_; }
  void show_resize_cursor() { resize_cursor_ = true; }
  bool wants_resize_cursor() const { return resize_cursor_; }
  std::optional<Vec2> pointer() const { return pointer_known_ ? std::optional<Vec2>(pointer_) : std::nullopt; }
  // The widget under the pointer by the last frame's rectangles, and the one the button went
  // down on: with the pointer and the buttons, what decides the hover looks of a frame.
  std::optional<std::uint32_t> hover_winner() const { return top_; }
  std::optional<std::uint32_t> active_id() const { return active_; }

 private:
  struct Hit {
    std::uint32_t id;
    Rect rect;
    int kept = -1;  // else a position in kept_: the index stands here for its hits
    std::optional<Rect> visible;  // the part of the screen the hit shows in (none: everywhere)
    bool in_popup = false;        // made while a pop-up was being drawn
  };
  std::optional<std::uint32_t> top_of(bool in_popup) const;
  // Where a widget interacted now shows: the visible area within the clip of the window drawn.
  std::optional<Rect> shown_area() const;
  bool shows(const std::optional<Rect>& visible) const { return !visible || visible->contains(pointer_); }
  std::vector<Hit> hits_;            // this frame, in drawing order
  std::vector<std::shared_ptr<const HitIndex>> kept_;
  std::optional<std::uint32_t> top_; // the hover winner from the last frame's rectangles
  std::optional<Rect> visible_;
  std::vector<Rect> popups_;
  Vec2 pointer_, previous_pointer_;
  bool secondary_ = false, double_ = false;
  bool pointer_known_ = false, down_ = false, pressed_ = false, released_ = false;
  bool blocked_ = false;
  float threshold_ = 6.0f;
  std::optional<std::uint32_t> active_;  // the widget the button went down on
  Vec2 press_at_;
  bool dragged_ = false;
  bool hand_cursor_ = false, resize_cursor_ = false;
};

// Sets the visible area for a scope and puts back the one before.
class VisibleArea {
 public:
  // None: the whole window again (a menu opened from inside a scrolled area).
  VisibleArea(Interaction& interaction, std::optional<Rect> visible)
      : interaction_(interaction), previous_(interaction.visible_area()) {
    interaction.set_visible_area(visible);
  }
  ~VisibleArea() { interaction_.set_visible_area(previous_); }
  VisibleArea(const VisibleArea&) = delete;
  VisibleArea& operator=(const VisibleArea&) = delete;

 private:
  Interaction& interaction_;
  std::optional<Rect> previous_;
};

}  // namespace vorelle::ui
