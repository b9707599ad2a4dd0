// The Camera Style view: mirror, sharpen and grain, face framing, the look (a 3D LUT from the
// assets or imported into the package) and the grade: four colour wheels, nine adjustments
// and the button that throws the grade away.

#include "app/editor/editor_view.h"
#include "app/editor/panels/controls.h"
#include "app/editor/panels/sidebar/asset_copy.h"
#include "app/editor/panels/sidebar/grade_wheels.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "app/editor/panels/sidebar/views.h"
#include "ui/dialogs.h"
#include "vl_session/assets/asset_catalog.h"
#include "widgets/area.h"
#include "widgets/buttons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace vorelle::sidebar {
namespace {

namespace fs = std::filesystem;
using vl_project::ColorGrade;

// Slider arithmetic may land a hair off 1; anything nearer than this is treated as exactly 1.
constexpr double kStyleFramingEpsilon = 1e-9;

bool style_no_camera(const Config&, const editor::EditorView& view) { return !view.session.camera.has_value(); }
// Face tracking depends on whether the session has a finder, not on whether a camera was recorded.
bool style_has_detector(const Config&, const editor::EditorView& view) { return view.session.face.has_finder(); }
// The exact opposite of style_has_detector, so just one of the two "Follow my face" rows is shown
// at a time.
bool style_no_detector(const Config& c, const editor::EditorView& view) { return !style_has_detector(c, view); }
// Follows the switch as this frame's click left it.
bool style_framing_shown(const Config& c, const editor::EditorView& view) {
  // The flag is read from the view's project and not from `c`, unlike style_lut_at_start, which
  // tests the config it is handed. Swapping one source for the other can change the frame in which
  // the dependent rows appear or vanish.
  return style_has_detector(c, view) && view.project().config.camera.enable_face_tracking;
}
bool style_lut_at_start(const Config& c, const editor::EditorView&) { return c.camera.lut.has_value(); }

// Gives the slider a usable number whatever the project holds: an unset, NaN, infinite, zero or
// negative zoom reads as 1. A positive value outside the slider's range, such as 3, is returned
// unclamped.
double style_framing(const Config& c) {
  const std::optional<double> z = c.camera.vl_face_tracking_zoom;
  return z && std::isfinite(*z) && *z > 0 ? *z : 1;
}
void style_set_framing(Config& c, double v) {
  // The neutral framing is stored as no value at all. Dragging to 1.5 stores 1.5, and returning to
  // 1 removes the setting again, which style_framing then reads back as 1.
  if (std::abs(v - 1) < kStyleFramingEpsilon) c.camera.vl_face_tracking_zoom.reset();
  else c.camera.vl_face_tracking_zoom = v;
}

// The member pointer is a template argument, so each slider gets a plain function without captures
// for its table entry, and one body serves all nine adjustments.
template <double ColorGrade::*Field>
double style_grade_number(const Config& c) {
  // Read from clone_look() and not from vl_color_grade, which is optional and may hold nothing.
  return c.camera.clone_look().*Field;
}
template <double ColorGrade::*Field>
void style_set_grade_number(Config& c, double v) {
  // The callback assigns a single field of the grade it is handed, so moving one slider does not
  // itself overwrite the other adjustments.
  edit_grade(c.camera, [v](ColorGrade& g) { g.*Field = v; });
}

// Shown as it is stored, but it cannot be switched while there is no detector to follow a face.
void style_disabled_face_row(ui::Context& ctx, const editor::EditorView& view) {
  // Taken before the row is drawn, since the cursor moves down with it. This is the top left
  // corner of the rectangle recorded and hit-tested below.
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  // A local copy: whatever the row widget does to it ends with this function and does not reach
  // the project.
  bool stored = view.project().config.camera.enable_face_tracking;
  ImGui::BeginDisabled();
  widgets::setting_row(ctx, "Follow my face", "The face detector failed to load.", stored);
  ImGui::EndDisabled();
  // ImGui leaves the cursor one item spacing below the last item. With the cursor at 148 and a
  // spacing of 8 the row ends at 140; without the subtraction the gap below would count as part of
  // the row.
  const float bottom = ImGui::GetCursorScreenPos().y - ImGui::GetStyle().ItemSpacing.y;
  view.controls["inspector Follow my face"] = {{top.x, top.y}, {top.x + width, bottom}};
  // The mouse is tested against the rectangle because ImGui does not, by default, report a
  // disabled item as hovered, and the tooltip is wanted exactly then.
  if (ImGui::IsMouseHoveringRect(top, ImVec2(top.x + width, bottom)))
    widgets::tooltip_text("Not available yet · on the product roadmap");
}

// The catalogue's names, then a stored name the catalogue lacks, so the marked chip always shows.
std::vector<std::string> style_look_choices(const editor::EditorView& view) {
  std::vector<std::string> names = vl_session::assets::luts(view.session.assets);
  const std::optional<std::string>& lut = view.project().config.camera.lut;
  // An imported "mine.cube" that is not in the catalogue goes last. Without it the search in
  // style_look_chips would run off the end and mark an option that does not exist.
  if (lut && std::find(names.begin(), names.end(), *lut) == names.end()) names.push_back(*lut);
  return names;
}

// Only the shown text loses its ending: "Film.cube" becomes "Film", while the stored name keeps
// it. The comparison is case-sensitive, so "Film.CUBE" is shown whole.
std::string style_chip_label(std::string_view name) {
  constexpr std::string_view kCube = ".cube";
  if (name.size() >= kCube.size() && name.substr(name.size() - kCube.size()) == kCube)
    name.remove_suffix(kCube.size());
  return std::string(name);
}

// Draws "None" followed by one chip per look. Chip 0 therefore has no name behind it, and chip i
// stands for names[i - 1]; both the marking and the picking below allow for that shift.
void style_look_chips(ui::Context& ctx, const editor::EditorView& view) {
  const std::vector<std::string> names = style_look_choices(view);
  std::vector<std::string> labels{"None"};
  for (const std::string& n : names) labels.push_back(style_chip_label(n));
  const std::optional<std::string>& lut = view.project().config.camera.lut;
  std::optional<std::size_t> marked = 0;
  // The search cannot miss, because style_look_choices added the stored name if it was lacking. A
  // look at index 2 of the names marks chip 3.
  if (lut) marked = 1 + static_cast<std::size_t>(std::find(names.begin(), names.end(), *lut) - names.begin());
  std::vector<ui::Rect> rects;
  const auto picked = widgets::choice_row(ctx, marked, labels, &rects);
  // Stops at the shorter of the two lists, so a label is never read for a rectangle that has none.
  for (std::size_t i = 0; i < rects.size() && i < labels.size(); ++i)
    view.controls["inspector Look " + labels[i]] = rects[i];
  if (!picked) return;
  // Left empty for "None", so storing it clears the project's look.
  std::optional<std::string> chosen;
  if (*picked > 0) chosen = names[*picked - 1];
  discrete_config_edit(view, [&chosen](Config& c) { c.camera.lut = chosen; });
}

// The rectangle is recorded before the early return, so the button is registered in every frame it
// is drawn and not just when clicked. A click without a dialog service, or a cancelled dialog,
// leaves the project as it was.
void style_import_lut(ui::Context& ctx, const editor::EditorView& view) {
  const ui::Response r = widgets::secondary_button(ctx, "Import .cube…");
  view.controls["inspector Import .cube…"] = r.rect;
  if (!r.clicked || !view.dialogs) return;
  ui::DialogRequest request;
  request.title = "Import .cube";
  request.filters = {{"3D LUT", {"cube", "CUBE"}}};
  const std::optional<fs::path> picked = view.dialogs->ask(request);
  if (!picked) return;
  // The bare file name is what the project stores, the same name the copy gets under "assets". The
  // callback below owns copies of the view and the name, so it does not lean on this function's
  // locals.
  const std::string name = picked->filename().string();
  // The look names the file once the copy is in place; a failed copy changes nothing.
  copy_into_package(view, *picked, view.project_dir / "assets" / picked->filename(),
                    [view, name] { discrete_config_edit(view, [&name](Config& c) { c.camera.lut = name; }); });
}

void style_wheels_row(ui::Context& ctx, const editor::EditorView& view) {
  widgets::space(6);
  // The wheels are sized from the width left in the panel, so they follow the sidebar when it is
  // resized.
  grade_wheels(ctx, view, COLOR_WHEELS, view.project().config.camera.clone_look(),
               wheel_sizes(ImGui::GetContentRegionAvail().x));
  widgets::space(4);
}

void style_reset_grade(ui::Context& ctx, const editor::EditorView& view) {
  widgets::space(6);
  const std::optional<ColorGrade>& grade = view.project().config.camera.vl_color_grade;
  // A grade that is stored but neutral has nothing to throw away, so the button is enabled only
  // for one that differs from neutral.
  const bool enabled = grade && !is_neutral_grade(*grade);
  // Begin and End are called in every frame whatever the condition, since ImGui requires the pair
  // to balance.
  ImGui::BeginDisabled(!enabled);
  const ui::Response r = widgets::secondary_button(ctx, "Reset grade");
  ImGui::EndDisabled();
  view.controls["inspector Reset grade"] = r.rect;
  // Empties the optional instead of writing neutral numbers into it, so the project goes back to
  // having no grade of its own.
  if (r.clicked && enabled) discrete_config_edit(view, [](Config& c) { c.camera.vl_color_grade.reset(); });
}

constexpr std::string_view kStyleFollowFace = "Keep your face centred in the camera. Detected on this computer, nothing leaves it.";

// The two "Follow my face" entries share a label and take turns by their `shown` conditions.
// Framing and its hint need both a detector and the switch on, and "Look intensity" needs a look.
// The sliders' resting values differ: contrast rests at 1, pivot at 0.435, saturation and hue at
// 50, and the other adjustments at 0.
const Control kCameraStyleRows[] = {
    {.row = Row::Title, .label = "Camera Style"},
    {.row = Row::Hint, .label = "No camera recorded", .shown = style_no_camera},
    {.row = Row::Switch, .label = "Mirror horizontally", .flag = [](const Config& c) { return c.camera.mirror; },
     .set_flag = [](Config& c, bool v) { c.camera.mirror = v; }, .pattern = Pattern::Discrete},
    {.row = Row::Slider, .label = "Sharpen", .min = 0, .max = 1, .reset = 0,
     .number = [](const Config& c) { return c.camera.sharpen01; },
     .set_number = [](Config& c, double v) { c.camera.sharpen01 = v; }, .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Grain", .min = 0, .max = 1, .reset = 0,
     .number = [](const Config& c) { return c.camera.grain; },
     .set_number = [](Config& c, double v) { c.camera.grain = v; }, .pattern = Pattern::Live},
    {.row = Row::Title, .label = "Face tracking"},
    {.row = Row::Custom, .label = "Follow my face", .shown = style_no_detector, .custom = style_disabled_face_row},
    {.row = Row::Switch, .label = "Follow my face", .subtitle = kStyleFollowFace,
     .flag = [](const Config& c) { return c.camera.enable_face_tracking; },
     .set_flag = [](Config& c, bool v) { c.camera.enable_face_tracking = v; }, .pattern = Pattern::Discrete,
     .shown = style_has_detector},
    {.row = Row::Slider, .label = "Framing", .min = 0.5, .max = 2, .reset = 1, .suffix = "×", .number = style_framing,
     .set_number = style_set_framing, .pattern = Pattern::Live, .shown = style_framing_shown},
    {.row = Row::Hint,
     .label = "Lower is a wider shot, higher is closer. The window glides after you and holds still for small movements.",
     .shown = style_framing_shown, .id = "framing hint"},
    {.row = Row::Title, .label = "Look"},
    {.row = Row::Custom, .label = "Look", .custom = style_look_chips},
    {.row = Row::Custom, .label = "Import .cube…", .custom = style_import_lut},
    {.row = Row::Hint, .label = "3D LUTs in DaVinci Resolve's .cube format; the file is copied into the project.",
     .id = "look hint"},
    {.row = Row::Slider, .label = "Look intensity", .min = 0, .max = 1, .reset = 1,
     .number = [](const Config& c) { return c.camera.lut_intensity; },
     .set_number = [](Config& c, double v) { c.camera.lut_intensity = v; }, .pattern = Pattern::Live,
     .shown = style_lut_at_start},
    {.row = Row::Title, .label = "Color Wheels"},
    {.row = Row::Hint, .label = "DaVinci Resolve primaries: the puck shifts colour, the number under it is the master.",
     .id = "wheels hint"},
    {.row = Row::Custom, .label = "Color wheels", .custom = style_wheels_row},
    {.row = Row::Title, .label = "Adjustments"},
    {.row = Row::Slider, .label = "Temperature", .min = -100, .max = 100, .reset = 0,
     .number = style_grade_number<&ColorGrade::temperature>, .set_number = style_set_grade_number<&ColorGrade::temperature>,
     .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Tint", .min = -100, .max = 100, .reset = 0,
     .number = style_grade_number<&ColorGrade::tint>, .set_number = style_set_grade_number<&ColorGrade::tint>,
     .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Contrast", .min = 0, .max = 2, .reset = 1,
     .number = style_grade_number<&ColorGrade::contrast>, .set_number = style_set_grade_number<&ColorGrade::contrast>,
     .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Pivot", .min = 0, .max = 1, .reset = 0.435,
     .number = style_grade_number<&ColorGrade::pivot>, .set_number = style_set_grade_number<&ColorGrade::pivot>,
     .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Color Boost", .min = -100, .max = 100, .reset = 0,
     .number = style_grade_number<&ColorGrade::color_boost>, .set_number = style_set_grade_number<&ColorGrade::color_boost>,
     .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Shadows", .min = -100, .max = 100, .reset = 0,
     .number = style_grade_number<&ColorGrade::shadows>, .set_number = style_set_grade_number<&ColorGrade::shadows>,
     .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Highlights", .min = -100, .max = 100, .reset = 0,
     .number = style_grade_number<&ColorGrade::highlights>, .set_number = style_set_grade_number<&ColorGrade::highlights>,
     .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Saturation", .min = 0, .max = 100, .reset = 50,
     .number = style_grade_number<&ColorGrade::saturation>, .set_number = style_set_grade_number<&ColorGrade::saturation>,
     .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Hue", .min = 0, .max = 100, .reset = 50,
     .number = style_grade_number<&ColorGrade::hue>, .set_number = style_set_grade_number<&ColorGrade::hue>,
     .pattern = Pattern::Live},
    {.row = Row::Custom, .label = "Reset grade", .custom = style_reset_grade},
};

}  // namespace

std::span<const Control> camera_style_rows() { return kCameraStyleRows; }

void camera_style_section(ui::Context& ctx, const editor::EditorView& view) { draw_view(ctx, view, kCameraStyleRows); }

}  // namespace vorelle::sidebar
