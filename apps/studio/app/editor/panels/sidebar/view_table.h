#pragma once
// The sidebar's project-wide views as tables. Each row is one control: what it shows (a title,
// a hint, a switch, a slider, a choice), its label, range, Reset value and suffix, how it reads
// and writes the project's configuration, and which edit pattern commits it. The same table
// draws the view and lets tests walk every mapping without a screen.

#include "ui/context.h"
#include "vl_project/config.h"
#include "widgets/rows.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

using vl_project::Config;

enum class Row : std::uint8_t {
  Title,        // a section title
  Hint,         // a hint label: `label`, or `text` made when drawn
  Switch,       // a setting row with a switch
  Slider,       // a slider field, with "Reset" when `reset` is given
  Choice,       // a choice row
  Custom,       // drawn by `custom`
  DisableRest,  // every row after it is drawn disabled while `shown` holds
  Advanced,     // a collapsing header, closed at first; its rows run to AdvancedEnd
  AdvancedEnd,
};

// Discrete: one undo step per change, then the editor's refresh. Live: each frame's value
// written at once with the session rebuilt and playback resynchronised, one undo step per
// gesture.
enum class Pattern : std::uint8_t { None, Discrete, Live };

// The options of a choice row: the one the configuration shows (none: nothing highlighted) and
// what choosing an option writes.
struct ChoiceSpec {
  std::span<const std::string> labels;
  std::optional<std::size_t> (*shown)(const Config&);
  void (*choose)(Config&, std::size_t);
};

// What a row's condition sees: the configuration as the view began this frame, and the editor.
using Condition = bool (*)(const Config& at_start, const editor::EditorView& view);

struct Control {
  Row row;
  std::string_view label;
  std::string_view subtitle = {};
  double min = 0, max = 0;
  std::optional<double> reset = std::nullopt;
  std::string_view suffix = {};
  double (*number)(const Config&) = nullptr;
  void (*set_number)(Config&, double) = nullptr;
  bool (*flag)(const Config&) = nullptr;
  void (*set_flag)(Config&, bool) = nullptr;
  const ChoiceSpec* choice = nullptr;
  Pattern pattern = Pattern::None;
  Condition shown = nullptr;  // none: always drawn
  std::string (*text)(const editor::EditorView&) = nullptr;
  void (*custom)(ui::Context&, const editor::EditorView&) = nullptr;
  void (*after)(const editor::EditorView&) = nullptr;  // an extra call after a discrete commit
  std::string_view id = {};                  // the control's name where its label repeats
};

// The name a row is recorded under ("inspector <name>") and its gesture is held by.
std::string_view control_name(const Control& c);

// Draws the rows top to bottom, each reading its field from the project as it is drawn.
void draw_view(ui::Context& ctx, const editor::EditorView& view, std::span<const Control> rows);

// The two edit patterns applied to the project's configuration.
using ConfigWrite = std::function<void(Config&)>;
void discrete_config_edit(const editor::EditorView& view, const ConfigWrite& write);
// The live pattern for one frame of the slider `control`; playback is resynchronised after
// each write unless `resync` is false. True when a value was written.
bool config_gesture(const editor::EditorView& view, std::string_view control, const widgets::SliderResult& slider,
                    const ConfigWrite& write, bool resync = true);

// The tables, for the views and their tests.
std::span<const Control> general_rows();
std::span<const Control> cursor_rows();
std::span<const Control> animations_rows();
std::span<const Control> shortcuts_rows();
std::span<const Control> device_frame_rows();
std::span<const Control> camera_layout_rows();
std::span<const Control> camera_style_rows();
std::span<const Control> captions_rows();

// The control of a table with `name` (its id, else its label; titles are not controls); null
// when there is none.
const Control* find_row(std::span<const Control> rows, std::string_view name);

}  // namespace vorelle::sidebar
