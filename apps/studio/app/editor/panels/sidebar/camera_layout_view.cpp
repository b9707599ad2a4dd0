// The Camera Layout view: the default layout kind, hiding the camera, the zoom fill, the
// camera's corners and the camera overlay's place, size and shape.

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "app/editor/panels/sidebar/views.h"

#include <cmath>

namespace vorelle::sidebar {
namespace {

using vl_project::CameraOverlayLayout;

// A stored 1.778 is about 0.0002 from 16/9 and matches "16:9"; a stored 1.77 is about 0.008 away
// and does not.
constexpr double kAspectTolerance = 0.001;

// One layout kind: `value` is the text stored in the project, `label` the text on the option.
struct LayoutKind {
  std::string_view value;
  std::string_view label;
};
// The position in this table is the option's index in the row. kLayoutLabels and kOverlayKind both
// rely on the order, so a kind that is moved or added has to be followed in both.
constexpr LayoutKind kLayoutKinds[] = {{"screen-only", "Only screen"},
                                       {"camera-overlay", "Camera overlay"},
                                       {"split-screen", "Split screen"},
                                       {"fullscreen-camera", "Fullscreen camera"},
                                       {"cutout-camera", "Camera cutout"}};
constexpr std::size_t kOverlayKind = 1;  // shown for every kind not in the list

// Copied entry by entry because the choice row takes std::string labels while the table holds
// views. A sixth kind needs its own entry here, or it would have no option to click.
const std::string kLayoutLabels[] = {std::string(kLayoutKinds[0].label), std::string(kLayoutKinds[1].label),
                                     std::string(kLayoutKinds[2].label), std::string(kLayoutKinds[3].label),
                                     std::string(kLayoutKinds[4].label)};
const ChoiceSpec kLayout{
    kLayoutLabels,
    [](const Config& c) -> std::optional<std::size_t> {
      for (std::size_t i = 0; i < std::size(kLayoutKinds); ++i)
        if (kLayoutKinds[i].value == c.default_layout.type) return i;
      // The fallback affects the marked option only. An unknown type stays in the project as it is
      // until the user picks an option, which overwrites it.
      return kOverlayKind;
    },
    [](Config& c, std::size_t i) { c.default_layout.type = std::string(kLayoutKinds[i].value); }};

struct Aspect {
  std::string_view label;
  double ratio;
};
// Ratios are width over height, so 16:9 is about 1.778 and its upright counterpart 9:16 is 0.5625.
// kAspectLabels and kSquare depend on this order.
constexpr Aspect kAspects[] = {{"16:9", 16.0 / 9}, {"4:3", 4.0 / 3}, {"1:1", 1}, {"3:4", 0.75}, {"9:16", 0.5625}};
constexpr std::size_t kSquare = 2;  // shown when no ratio is close

const std::string kAspectLabels[] = {std::string(kAspects[0].label), std::string(kAspects[1].label),
                                     std::string(kAspects[2].label), std::string(kAspects[3].label),
                                     std::string(kAspects[4].label)};
const ChoiceSpec kAspect{
    kAspectLabels,
    [](const Config& c) -> std::optional<std::size_t> {
      // The overlay's ratio alone decides which option is marked; the camera's own aspect_ratio is
      // written by the setter but not consulted here.
      const double r = c.default_layout.camera_overlay.overlay_camera_aspect_ratio;
      for (std::size_t i = 0; i < std::size(kAspects); ++i)
        if (std::abs(kAspects[i].ratio - r) <= kAspectTolerance) return i;
      // A stored 1.5 lies between 4:3 and 16:9, matches neither, and is shown as "1:1" while the
      // number itself stays unchanged.
      return kSquare;
    },
    // The overlay's shape and the camera's own aspect move together.
    [](Config& c, std::size_t i) {
      // Picking "4:3" writes the same 1.333… to both fields. Writing one alone would let the
      // overlay's shape and the camera's aspect drift apart.
      c.default_layout.camera_overlay.overlay_camera_aspect_ratio = kAspects[i].ratio;
      c.camera.aspect_ratio = kAspects[i].ratio;
    }};

// The const and non-const forms let the sliders' readers and setters below share one path to the
// overlay's settings.
CameraOverlayLayout& overlay(Config& c) { return c.default_layout.camera_overlay; }
const CameraOverlayLayout& overlay(const Config& c) { return c.default_layout.camera_overlay; }

// Controls the "No camera recorded" hint only. The other rows carry no condition, so the layout
// can still be set up in a project without a camera.
bool no_camera(const Config&, const editor::EditorView& view) { return !view.session.camera.has_value(); }

// Rows are listed in the order they appear. Each slider is Pattern::Live, while the switches and
// choices are Pattern::Discrete. A reader and its setter must use the same field, otherwise a
// control would show one setting and change another.
const Control kCameraLayoutRows[] = {
    {.row = Row::Title, .label = "Default layout"},
    {.row = Row::Choice, .label = "Default layout", .choice = &kLayout, .pattern = Pattern::Discrete},
    {.row = Row::Hint, .label = "No camera recorded", .shown = no_camera},
    {.row = Row::Switch, .label = "Hide camera", .flag = [](const Config& c) { return c.camera.hide; },
     .set_flag = [](Config& c, bool v) { c.camera.hide = v; }, .pattern = Pattern::Discrete},
    {.row = Row::Switch, .label = "Avoid empty area", .subtitle = "Scale the screen so no background shows while zoomed.",
     .flag = [](const Config& c) { return c.output.avoid_empty_zoom_area; },
     .set_flag = [](Config& c, bool v) { c.output.avoid_empty_zoom_area = v; }, .pattern = Pattern::Discrete},
    {.row = Row::Slider, .label = "Camera rounded corners", .min = 0, .max = 0.5, .reset = 0.15,
     .number = [](const Config& c) { return c.styles.camera_border_radius_ratio01; },
     .set_number = [](Config& c, double v) { c.styles.camera_border_radius_ratio01 = v; }, .pattern = Pattern::Live},
    {.row = Row::Title, .label = "Camera overlay"},
    {.row = Row::Slider, .label = "Camera position X", .min = 0, .max = 1, .reset = 1,
     .number = [](const Config& c) { return overlay(c).overlay_camera_position01.x; },
     .set_number = [](Config& c, double v) { overlay(c).overlay_camera_position01.x = v; }, .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Camera position Y", .min = 0, .max = 1, .reset = 1,
     .number = [](const Config& c) { return overlay(c).overlay_camera_position01.y; },
     .set_number = [](Config& c, double v) { overlay(c).overlay_camera_position01.y = v; }, .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Camera Size", .min = 0.1, .max = 0.75, .reset = 0.35,
     .number = [](const Config& c) { return overlay(c).overlay_camera_size_ratio01; },
     .set_number = [](Config& c, double v) { overlay(c).overlay_camera_size_ratio01 = v; }, .pattern = Pattern::Live},
    {.row = Row::Slider, .label = "Size during zoom", .min = 0.25, .max = 1, .reset = 0.8,
     .number = [](const Config& c) { return overlay(c).overlay_zoomed_camera_scale; },
     .set_number = [](Config& c, double v) { overlay(c).overlay_zoomed_camera_scale = v; }, .pattern = Pattern::Live},
    {.row = Row::Title, .label = "Camera aspect ratio"},
    {.row = Row::Choice, .label = "Camera aspect ratio", .choice = &kAspect, .pattern = Pattern::Discrete},
};

}  // namespace

// The span points at a table with static storage, so it stays valid for the life of the program.
std::span<const Control> camera_layout_rows() { return kCameraLayoutRows; }

void camera_layout_section(ui::Context& ctx, const editor::EditorView& view) {
  draw_view(ctx, view, kCameraLayoutRows);
}

}  // namespace vorelle::sidebar
