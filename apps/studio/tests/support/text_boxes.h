#pragma once
// The text of the last drawn frame and the boxes that hold it, read back from the toolkit's draw
// data as the screen shows it: each line of letters, with the filled shape under each letter.
// The faults a person sees at once are found on it: a line that runs past the edge of the panel,
// card, pill or thumb it starts on (its letters do not all lie on that one box), a box drawn
// over letters, as a button drawn over a note, a line cut at the side of the area that clips it
// (a label cut mid-word at its item's edge, or at the edge of a view), and a panel with text
// that lets what a window below drew show through it (a line, shape or text of a window drawn
// earlier under a panel of a later window that is not opaque), and a menu or other popup that
// does not lie whole inside the window (its background runs past an edge of the screen).
//
// A box is a filled shape at least 8 points each way that fills most of its bounds (rectangles,
// rounded rectangles, circles, pictures); lines, outlines and curves are none, so a divider, a
// caret, a focus ring or a playhead crossing a text is no fault. A letter's box is the last box
// drawn before it under its centre, in any earlier window; a box drawn over it counts only in
// its own window at more than half opacity (a popup over a screen is no fault). Only a cut at the
// left or right counts: a view scrolled up or down cuts its lines at its top and bottom.

#include "ui/interact.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::testing {

// One line of one text as drawn: its letters (a space where the gap is one) and the rectangle
// their visible parts cover. A gap as wide as the text's size, a change of colour or line, or
// anything drawn between two letters starts another.
struct TextRun {
  std::string text;
  ui::Rect rect;
};

enum class TextFault : std::uint8_t { PastItsBox, DrawnOver, CutOff, ShowsThrough, LeavesTheWindow };

struct TextCrossing {
  TextFault fault;
  std::string text;
  ui::Rect run;
  // The box the line starts on, the box drawn over it, the panel shown through, or the popup
  // that leaves the window.
  ui::Rect box;
  // PastItsBox: the other box a letter lies on (none: past every box); ShowsThrough: what of the
  // window below shows.
  std::optional<ui::Rect> onto;
};

// The last frame's lines of text in drawing order.
std::vector<TextRun> drawn_text_runs();
// The last frame's faults, one of each kind a line at most.
std::vector<TextCrossing> text_crossings();
// For EXPECT_TRUE after a drawn frame: fails naming each fault with its text and rectangles.
::testing::AssertionResult text_keeps_to_its_boxes();

}  // namespace vorelle::testing
