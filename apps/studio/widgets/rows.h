#pragma once
// The rows that forms are built from: a heading, a hint, a setting with a toggle switch, a
// labelled slider with "Reset", and two wrapping rows of choices. The pure functions beside
// them are the layout rules, usable before drawing.

#include "ui/context.h"
#include "ui/painter.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorelle::widgets {

// ---- layout rules
// The left column of a setting row: max(available − 60, 80).
float setting_row_left_width(float available);
inline constexpr ui::Vec2 kToggleSwitchSize{44, 26};
// The track's colour at animation value t: hover background mixed with accent in linear light.
ui::Rgba toggle_track_color(ui::Rgba off, ui::Rgba on, float t);
// The knob's centre x: 13 points inside the left end at 0, inside the right end at 1.
float toggle_knob_x(ui::Rect track, float t);
// A slider's rail: max(available − 64, 80) with a default, max(available, 80) without.
float slider_rail_width(float available, bool has_default);
// The printf format of a slider's number and its suffix: decimals enough to tell values a
// hundredth of the range apart, at most three (0..40 shows 9%, 0..2 shows 1.3, 0..0.6
// shows 0.30); a "%" in the suffix is escaped.
std::string slider_format(double min, double max, std::string_view suffix);
// The chip label limit: max(available − 2 × padding − 4, 40).
float chip_label_limit(float available, float button_padding);

// A label no wider than `limit`: the text itself when it fits, else the longest prefix of
// whole code points that, without trailing white space and with "…", fits; "…" alone when none
// does. `shortened` tells whether the text was cut.
struct FittedLabel {
  std::string text;
  bool shortened = false;
};
using MeasureWidth = std::function<float(std::string_view)>;
FittedLabel fit_label(std::string_view text, float limit, const MeasureWidth& width);
// The same for a line of words: cut after the last whole word that fits with "…", so no word
// is shown in part; a first word too long for the line alone is cut as `fit_label` cuts it.
FittedLabel fit_words(std::string_view text, float limit, const MeasureWidth& width);

// ---- controls
void section_title(ui::Context& ctx, std::string_view text);
// A muted 13-point note, wrapped as `wrapped_label` wraps: a note of a card or dialog of fixed
// width passes its width and pushes what follows below.
void hint_label(ui::Context& ctx, std::string_view text, float width = 0);
// A label of `size` points wrapping at `width` (the available width when 0), laid out at the
// cursor: what follows goes below its last line.
void wrapped_label(float size, ui::Rgba color, std::string_view text, float width = 0);
// A setting's title (15 points) and, when not empty, its subtitle (13 points, muted) top to
// bottom at the cursor in a column `min_width` wide.
void setting_label(ui::Context& ctx, float min_width, std::string_view title, std::string_view subtitle);
// True in the frame the user flipped `value`.
bool setting_row(ui::Context& ctx, std::string_view title, std::string_view description, bool& value);
// The 44 × 26 switch on its own; the response is changed when it flipped `value`.
ui::Response toggle_switch(ui::Context& ctx, bool& value);

struct SliderResult {
  ui::Response slider;
  bool reset = false;  // "Reset" was clicked this frame
  // The slider's gesture: taken hold of this frame (a press or the keyboard), held after this
  // frame, let go this frame. A click on the track begins and ends one.
  bool began = false, held = false, ended = false;
  ui::Rect reset_rect;  // where "Reset" was drawn; empty without a default
  ui::Rect value_rect;  // the column beside the track the value is drawn in
};
// The gesture of the toolkit widget just drawn.
void read_gesture(SliderResult& out);
// A slider over [min, max] `width` points wide in all: the track, then its value (the number as
// `slider_format` writes it) right-aligned in a column as wide as the wider of the ends, 8 points
// after the track, so the thumb never passes over it. The track stays the last item laid out.
SliderResult value_slider(std::string_view id, double& value, double min, double max, std::string_view suffix,
                          float width);
SliderResult field_with_label(ui::Context& ctx, std::string_view label, double& value, double min, double max,
                              std::optional<double> default_value, std::string_view suffix);

// Chips of texts in a wrapping row, the current one highlighted, each text shortened with "…"
// to `text_width` (the full text then its hover text). Deletable chips show a delete box over
// their top-right corner while hovered in an enabled area; a trailing add chip, when given,
// follows the chips.
struct AddChip {
  std::string_view label, hover;
  bool inert = false;
};
struct ChipList {
  std::span<const std::string> options;
  std::optional<std::size_t> current;
  float text_width = 0;
  bool deletable = false;
  std::optional<AddChip> add;
  std::vector<ui::Rect>* rects = nullptr;  // when given, receives where each chip was drawn
};
struct ChipPick {
  std::optional<std::size_t> selected;          // a chip clicked that is not the current one
  std::optional<std::size_t> delete_requested;  // a delete box clicked (its chip is not selected)
  bool add_clicked = false;
};
ChipPick chip_list(ui::Context& ctx, const ChipList& list);

// The index of a chip clicked this frame that was not the selected one.
std::optional<std::size_t> chip_row(ui::Context& ctx, std::optional<std::size_t> selected,
                                    std::span<const std::string> options);
// `rects`, when given, receives where each option was drawn.
std::optional<std::size_t> choice_row(ui::Context& ctx, std::optional<std::size_t> selected,
                                      std::span<const std::string> options, std::vector<ui::Rect>* rects = nullptr);

}  // namespace vorelle::widgets
