/*
 * Draws a row of colour wheels and turns dragging, typing and double clicks on them into edits of
 * the camera's grade. Each cell copies its wheel's stored quadruple, lets the disc change parts 0
 * to 2 (the push) and the number change part 3 (the master), hands both to config_gesture as one
 * gesture, and then paints from the copy. Writes go through write_wheel to edit_grade, which drops
 * a grade that has become neutral. push_from_pointer and puck_from_push must stay each other's
 * inverse, or the puck would leave the pointer.
 */
#include "app/editor/panels/sidebar/grade_wheels.h"

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "widgets/area.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorelle::sidebar {
namespace {

namespace role = widgets::theme::role;
using vl_project::ColorGrade;
using vl_project::GradeWheel;

// The green and blue axes point 30 degrees below the horizontal, so this is their sideways share;
// the 0.5 used beside it is their downward share.
constexpr double kCos30 = 0.8660254;
constexpr std::size_t kSteps = 48;
constexpr float kPuckRadius = 4.5f, kCross = 8;
// A master this close to neutral is left untouched by a reset, so that rounding noise alone does
// not count as a change.
constexpr double kMasterEpsilon = 1e-12;
constexpr float kCellGap = 6;  // the cell width leaves room for three of these

// Hue is in turns from 0 up to 1. `i` is the sixth of the circle and `f` the place within it. For
// h = 0.5, s = 0.65, v = 0.95: i = 3, f = 0, p = 0.3325 and q = 0.95, which gives the cyan (85,
// 242, 242).
ui::Rgba hsv(double h, double s, double v) {
  const double i = std::floor(h * 6), f = h * 6 - i;
  const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
  double r = v, g = t, b = p;
  switch (static_cast<int>(i) % 6) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
  const auto byte = [](double c) { return static_cast<std::uint8_t>(std::clamp(std::lround(c * 255), 0L, 255L)); };
  return {byte(r), byte(g), byte(b), 255};
}

ImU32 packed(ui::Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// The fan of 48 triangles with the rim's hues, as one mesh of 50 vertices.
void disc(ImDrawList* dl, ImVec2 c, float radius, ui::Rgba centre, bool dark) {
  // The white texel leaves the vertex colours as they are when the texture is multiplied in.
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  // Reserves 144 indices and 50 vertices; the loops below must write exactly as many.
  dl->PrimReserve(static_cast<int>(kSteps * 3), static_cast<int>(kSteps + 2));
  // Read after PrimReserve, which may start a new vertex offset, and before PrimWriteVtx, which
  // moves the index on.
  const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
  // Triangle k joins the centre with rim vertices k and k + 1. The last one, k = 47, uses base +
  // 48 and base + 49, so the rim needs 49 vertices, the last lying on the first.
  for (std::size_t k = 0; k < kSteps; ++k) {
    dl->PrimWriteIdx(base);
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + k));
    dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + k));
  }
  dl->PrimWriteVtx(c, uv, packed(centre));
  for (std::size_t j = 0; j <= kSteps; ++j) {
    // Step 0 is at -90 degrees, the top, and the steps run clockwise as y points down: step 12 is
    // at the right, and step 16 at the lower right, where the hue is green.
    const double a = (static_cast<double>(j) / kSteps * 360 - 90) * std::numbers::pi / 180;
    dl->PrimWriteVtx(ImVec2(c.x + radius * static_cast<float>(std::cos(a)), c.y + radius * static_cast<float>(std::sin(a))),
                     uv, packed(wheel_rim_color(j, dark)));
  }
}

// The wheel's button, `d` wide from `wheel_min`: a press or drag pushes the colour from the
// pointer, a double click resets it.
widgets::SliderResult wheel_input(const editor::EditorView& view, const ColorWheelSpec& w, GradeWheel& next,
                                  ImVec2 wheel_min, float d, ImVec2 c, float radius) {
  ImGui::SetCursorScreenPos(wheel_min);
  // The IsItem questions below are about the last item submitted, so no other item may come
  // between. The button is square; a press in its corners counts as on the rim.
  ImGui::InvisibleButton("##wheel", ImVec2(d, d));
  view.controls["inspector wheel " + std::string(w.name)] = {{wheel_min.x, wheel_min.y},
                                                            {wheel_min.x + d, wheel_min.y + d}};
  widgets::SliderResult gesture;
  widgets::read_gesture(gesture);
  // The toolkit reports a double click on its press: the reset holds until that press is let
  // go, so the release does not set the push from the pointer again.
  const bool reset = ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  ImGuiStorage* memory = ImGui::GetStateStorage();
  // The button's own id is the key of the flag that outlives the frame. The PushID in grade_wheels
  // keeps it apart for each wheel.
  const ImGuiID wheel_id = ImGui::GetID("##wheel");
  if (reset) {
    memory->SetBool(wheel_id, true);
    // A double click on the disc resets the push and the master together; one on the number resets
    // only the master.
    next[0] = next[1] = next[2] = 0;
    if (std::abs(next[3] - w.neutral) > kMasterEpsilon) next[3] = w.neutral;
  } else if (memory->GetBool(wheel_id, false)) {
    // Nothing is written while the resetting press is held. The flag falls in the frame of the
    // release, and as this branch takes that frame too, the one below does not run in it.
    if (!ImGui::IsItemActive()) memory->SetBool(wheel_id, false);
  } else if (ImGui::IsItemActive() || ImGui::IsItemDeactivated()) {
    // The frame of the release is included, so the pointer's last position counts.
    const ImVec2 m = ImGui::GetIO().MousePos;
    const Push push = push_from_pointer({(m.x - c.x) / radius, (m.y - c.y) / radius});
    std::copy(push.begin(), push.end(), next.begin());
  }
  return gesture;
}

// The master number at `at`, `width` wide: dragged or typed, a double click puts the neutral back.
widgets::SliderResult master_input(const editor::EditorView& view, const ColorWheelSpec& w, GradeWheel& next, ImVec2 at,
                                   float width) {
  ImGui::SetCursorScreenPos(at);
  ImGui::SetNextItemWidth(width);
  double master = next[3];
  // AlwaysClamp holds typed numbers to the range as well, and NoRoundToFormat keeps digits beyond
  // the two shown.
  const bool master_changed = ImGui::DragScalar("##master", ImGuiDataType_Double, &master, static_cast<float>(w.drag_step),
                                                &w.min, &w.max, "%.2f",
                                                ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoRoundToFormat);
  // The toolkit turns a double click into typing; here it puts the neutral master back.
  const bool master_reset = ImGui::IsMouseHoveringRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()) &&
                            ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
  if (master_reset) ImGui::ClearActiveID();
  widgets::SliderResult number;
  widgets::read_gesture(number);
  view.controls["inspector master " + std::string(w.name)] = number.slider.rect;
  if (master_reset) {
    if (std::abs(next[3] - w.neutral) > kMasterEpsilon) next[3] = w.neutral;
  } else if (master_changed) {
    next[3] = std::clamp(master, w.min, w.max);
  }
  return number;
}

// The disc, its rim and centre cross, and the puck where `next` pushes.
void paint_wheel(ui::Painter& pt, const widgets::theme::Palette& p, ImVec2 c, float radius, const GradeWheel& next) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  disc(dl, c, radius, p.colors[role::HoverBg], p.dark != 0);
  pt.stroke_circle({c.x, c.y}, radius, p.colors[role::Border], 1);
  pt.line({c.x - kCross / 2, c.y}, {c.x + kCross / 2, c.y}, p.colors[role::FaintText], 1);
  pt.line({c.x, c.y - kCross / 2}, {c.x, c.y + kCross / 2}, p.colors[role::FaintText], 1);
  // Taken from the push and not from the pointer, so a stored push shows in the same way as a
  // dragged one.
  const ui::Vec2 q = puck_from_push({next[0], next[1], next[2]});
  const ui::Vec2 puck{c.x + radius * q.x, c.y + radius * q.y};
  pt.fill_circle(puck, kPuckRadius, p.colors[role::WindowBg]);
  pt.stroke_circle(puck, kPuckRadius, p.colors[role::Text], 1.5f);
}

// One wheel's cell; what the wheel and its number did this frame becomes one gesture.
void wheel_cell(ui::Context& ctx, const editor::EditorView& view, const ColorWheelSpec& w, const ColorGrade& grade,
                WheelSizes sizes) {
  const widgets::theme::Palette p = widgets::palette();
  ui::Painter& pt = widgets::painter();
  const GradeWheel stored = w.value(grade);
  GradeWheel next = stored;
  const ImVec2 top = ImGui::GetCursorScreenPos();
  pt.fill_rect({{top.x, top.y}, {top.x + sizes.cell_width, top.y + sizes.cell_height}}, 2, p.colors[role::Raised]);
  const float inner = sizes.cell_width - 8;
  float y = top.y + 4;

  const ui::Vec2 ts = pt.measure_text(13, w.name);
  pt.text({top.x + sizes.cell_width / 2 - ts.x / 2, y}, 13, p.colors[role::Text], w.name);
  y += ts.y + 4;

  // One pixel less than half the button leaves room for the rim's stroke: 72 wide gives a radius
  // of 35.
  const float d = sizes.diameter, radius = d / 2 - 1;
  // On whole pixels, as the pointer is: a press on the centre then means no push.
  const ImVec2 wheel_min(std::floor(top.x + sizes.cell_width / 2 - d / 2), std::floor(y));
  const ImVec2 c(wheel_min.x + d / 2, wheel_min.y + d / 2);
  widgets::SliderResult gesture = wheel_input(view, w, next, wheel_min, d, c, radius);
  y += d + 4;
  const widgets::SliderResult number = master_input(view, w, next, ImVec2(top.x + 4, y), inner);

  gesture.began = gesture.began || number.began;
  gesture.held = gesture.held || number.held;
  gesture.ended = gesture.ended || number.ended;
  // Decided by comparing values, so a press or reset that ends on the stored quadruple is no
  // change.
  gesture.slider.changed = next != stored;
  config_gesture(view, "grade " + std::string(w.name), gesture,
                 [&w, next](Config& k) { write_wheel(k.camera, w, next); }, false);

  // Drawn from this frame's values, so the puck follows the pointer at once.
  paint_wheel(pt, p, c, radius, next);

  // The wheel and the number moved the cursor. Going back and submitting one item of the cell's
  // full size makes SameLine put the next cell beside the whole cell.
  ImGui::SetCursorScreenPos(top);
  ImGui::Dummy(ImVec2(sizes.cell_width, sizes.cell_height));
  (void)ctx;
}

}  // namespace

// Splits the pointer's direction over three axes 120 degrees apart and scales it by half its
// distance. The top of the rim, (0, -1), gives d = 0.5 and the push {0.5, -0.25, -0.25}.
Push push_from_pointer(ui::Vec2 t) {
  double x = t.x, y = t.y;
  const double len = std::hypot(x, y);
  if (len > 1) x /= len, y /= len;
  const double d = std::min(len, 1.0) / 2;
  // The centre has no direction; returning here avoids dividing by zero.
  if (d < 0.0001) return {0, 0, 0};
  const double vx = x / std::hypot(x, y), vy = y / std::hypot(x, y);
  return {-d * vy, d * (kCos30 * vx + 0.5 * vy), d * (-kCos30 * vx + 0.5 * vy)};
}

// Projects the push back onto the plane; 4/3 undoes the halving and the projection. {0.5, -0.25,
// -0.25} gives x = 0 and y = 4/3 * (-0.25 - 0.5) = -1, the top of the rim. An amount common to all
// three parts cancels out and does not move the puck.
ui::Vec2 puck_from_push(const Push& push) {
  const auto [r, g, b] = push;
  double x = 4.0 / 3 * kCos30 * (g - b), y = 4.0 / 3 * (0.5 * (g + b) - r);
  const double len = std::hypot(x, y);
  if (len > 1) x /= len, y /= len;
  return {static_cast<float>(x), static_cast<float>(y)};
}

ui::Rgba wheel_rim_color(std::size_t j, bool dark) {
  // The remainder gives step 48 the hue of step 0, which closes the rim without a seam.
  return hsv(static_cast<double>(j % kSteps) / kSteps, 0.65, dark ? 0.85 : 0.95);
}

bool is_neutral_grade(const ColorGrade& grade) { return grade.is_neutral() && grade.extra.empty(); }

// The edit runs on a copy, which is then stored whole or dropped, so setting the last changed
// wheel back to neutral also removes the grade from the camera.
void edit_grade(vl_project::CameraConfig& camera, const std::function<void(ColorGrade&)>& edit) {
  ColorGrade g = camera.clone_look();
  edit(g);
  if (is_neutral_grade(g)) camera.vl_color_grade.reset();
  else camera.vl_color_grade = std::move(g);
}

void write_wheel(vl_project::CameraConfig& camera, const ColorWheelSpec& wheel, const GradeWheel& value) {
  edit_grade(camera, [&wheel, &value](ColorGrade& g) { wheel.value_mut(g) = value; });
}

// A sidebar 300 wide gives cells of (300 - 18) / 4 = 70.5, a height of 104.5 and a disc of 52.5.
// At 500 the cell stops at 112 and the disc at 72. Under 242 the cells stay at 56, and the row is
// wider than the sidebar.
WheelSizes wheel_sizes(float sidebar_width) {
  WheelSizes s;
  s.cell_width = std::clamp((sidebar_width - 18) / 4, 56.0f, 112.0f);
  s.cell_height = s.cell_width + 34;
  s.diameter = std::min(s.cell_width - 18, 72.0f);
  return s;
}

void grade_wheels(ui::Context& ctx, const editor::EditorView& view, std::span<const ColorWheelSpec> wheels,
                  const ColorGrade& grade, WheelSizes sizes) {
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    if (i > 0) ImGui::SameLine(0, kCellGap);
    // Each cell uses the names "##wheel" and "##master"; the index keeps their ids apart.
    ImGui::PushID(static_cast<int>(i));
    wheel_cell(ctx, view, wheels[i], grade, sizes);
    ImGui::PopID();
  }
}

}  // namespace vorelle::sidebar
