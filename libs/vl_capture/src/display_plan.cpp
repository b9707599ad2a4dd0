/*
 * Turns a capture target into the display, region and pixel size to record, or into a refusal. A
 * whole display goes straight to size_plan, while an area or a window is first cut to its display
 * by plan_rect. Sizes start in points and become even pixel counts at the end. The text functions
 * print the same types through Fields, nesting one text in another. No state is kept between
 * calls.
 */
#include "vl_capture/display_plan.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "vl_core/overloaded.h"
#include "vl_json/error.h"

namespace vl_capture {
namespace {

RecordingError refused(std::string message) { return RecordingError::invalid_config(std::move(message)); }

// Rounds to the nearest integer (halves away from zero) into 0..u32 max; NaN gives 0.
std::uint32_t round_to_u32(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  if (r <= 0) return 0;
  // The limits are tested before the cast, because converting a double outside the target's range
  // is undefined.
  if (r >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(r);
}

// Clears the lowest bit, so an odd size loses one pixel: 1081 gives 1080. 0 and 1 become 2, so no
// size is ever zero.
std::uint32_t even_at_least_2(std::uint32_t v) {
  v &= ~1u;
  return v < 3 ? 2 : v;
}

// The right and bottom edges are outside, so a point on the border of two adjacent displays
// belongs to one of them: x = 1920 is not in a display spanning 0 to 1920, but in its neighbour
// starting there.
bool holds(const Rect& r, double px, double py) { return r.x <= px && px < r.x + r.width && r.y <= py && py < r.y + r.height; }

// The result points into the given vector and is valid only as long as that is unchanged; null
// when no display has the id.
const DisplayInfo* display_by_id(const std::vector<DisplayInfo>& displays, std::uint32_t id) {
  for (const DisplayInfo& d : displays)
    if (d.id == id) return &d;
  return nullptr;
}

// The display that shows a window: the first holding its centre, else the first primary,
// else the first of the list.
const DisplayInfo* display_of_window(const std::vector<DisplayInfo>& displays, const Rect& w) {
  const double cx = w.x + w.width * 0.5, cy = w.y + w.height * 0.5;
  for (const DisplayInfo& d : displays)
    if (holds(d.bounds, cx, cy)) return &d;
  for (const DisplayInfo& d : displays)
    if (d.is_primary) return &d;
  // The list must not be empty here; the window case of display_plan checks that before it calls.
  return &displays.front();
}

// The requested rectangle cut to the display, whole points; nothing when they do not overlap.
// fmax/fmin take the other side where one side is not a number.
std::optional<Rect> clip_to(const Rect& want, const Rect& display) {
  const double left = std::fmax(want.x, display.x);
  const double top = std::fmax(want.y, display.y);
  const double right = std::fmin(want.x + want.width, display.x + display.width);
  const double bottom = std::fmin(want.y + want.height, display.y + display.height);
  // Written as negated comparisons so that a NaN edge is refused too, along with rectangles that
  // only touch.
  if (!(right > left) || !(bottom > top)) return std::nullopt;
  // The size comes from the edges before flooring: 10.6 to 110.4 gives x = 10 and width 100.
  return Rect{std::floor(left), std::floor(top), std::fmax(std::round(right - left), 2.0),
              std::fmax(std::round(bottom - top), 2.0)};
}

DisplayPlan size_plan(const DisplayInfo& display, Rect bounds, std::optional<Rect> crop) {
  DisplayPlan plan;
  plan.display_id = display.id;
  plan.crop = crop;
  plan.bounds = bounds;
  plan.scale = display.scale > 1.0 ? display.scale : 1.0;  // NaN fails the test and gives 1.0
  std::uint32_t width = round_to_u32(bounds.width * plan.scale);
  std::uint32_t height = round_to_u32(bounds.height * plan.scale);
  constexpr std::uint32_t kMaxWidth = 4096;
  if (width > kMaxWidth) {
    // The height is scaled before the width is overwritten, as the ratio needs the old width:
    // 5120x2880 becomes 4096x2304. Only the width is capped.
    height = round_to_u32(height * (static_cast<double>(kMaxWidth) / width));
    width = kMaxWidth;
  }
  plan.width_px = even_at_least_2(width);
  plan.height_px = even_at_least_2(height);
  // Points per recorded pixel, taken from the final width so that the cap and the even rounding
  // are included: 2560 points in 4096 pixels give 0.625. The width is at least 2, so this never
  // divides by zero.
  plan.recording_scale = bounds.width / plan.width_px;
  plan.refresh_rate = display.refresh_rate;
  return plan;
}

vl::Result<DisplayPlan, RecordingError> plan_rect(const DisplayInfo& display, const Rect& want) {
  auto bounds = clip_to(want, display.bounds);
  if (!bounds) return vl::Err(refused("capture area is outside the display"));
  // Bounds stay in desktop coordinates, while the crop counts from the display's own corner: on a
  // display starting at x = 1920, an area at 2020 has crop x = 100.
  const Rect crop{bounds->x - display.bounds.x, bounds->y - display.bounds.y, bounds->width, bounds->height};
  return size_plan(display, *bounds, crop);
}

// "Name { a: 1, b: 2.0 }" or "Name" without fields.
class Fields {
 public:
  explicit Fields(std::string_view name) : out_(name) {}
  Fields& add(std::string_view field, std::string_view value) {
    out_.append(first_ ? " { " : ", ").append(field).append(": ").append(value);
    first_ = false;
    return *this;
  }
  // Moves the text out, so it must be the last call on the object.
  std::string done() { return first_ ? std::move(out_) : std::move(out_.append(" }")); }

 private:
  std::string out_;
  bool first_ = true;
};

std::string float_text(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  // Whole numbers get ".0" to read as floats: 2 becomes "2.0". The "n" leaves "nan" and "inf" as
  // they are, and the "e" leaves exponents alone.
  if (s.find_first_of(".eEn") == std::string::npos) s.append(".0");
  return s;
}

}  // namespace

namespace plan {

vl::Result<DisplayPlan, RecordingError> display_plan(const CaptureTarget& target, const DiscoveredSources& sources) {
  using T = CaptureTarget;
  // Each kind of target needs its own branch: a new one without a matching lambda does not
  // compile.
  return std::visit(
      vl::Overloaded{
          [&](const T::Display& t) -> vl::Result<DisplayPlan, RecordingError> {
            const DisplayInfo* d = display_by_id(sources.displays, t.display_id);
            if (!d) return vl::Err(refused("unknown display " + std::to_string(t.display_id)));
            return size_plan(*d, d->bounds, std::nullopt);
          },
          [&](const T::Area& t) -> vl::Result<DisplayPlan, RecordingError> {
            const DisplayInfo* d = display_by_id(sources.displays, t.display_id);
            if (!d) return vl::Err(refused("unknown display " + std::to_string(t.display_id)));
            // The area is compared with the display's bounds, so it must be in desktop coordinates
            // too, not relative to the display.
            return plan_rect(*d, t.rect_points);
          },
          [&](const T::Window& t) -> vl::Result<DisplayPlan, RecordingError> {
            const WindowInfo* w = nullptr;
            for (const WindowInfo& candidate : sources.windows) {
              if (candidate.id == t.window_id) {
                w = &candidate;
                break;
              }
            }
            if (!w) return vl::Err(refused("unknown window " + std::to_string(t.window_id)));
            if (sources.displays.empty()) return vl::Err(refused("no display"));
            // A window across two displays is cut to the one chosen for it. If a fallback display
            // was chosen and the window does not overlap it, plan_rect refuses.
            return plan_rect(*display_of_window(sources.displays, w->bounds), w->bounds);
          },
          [](const T::PortalWindow&) -> vl::Result<DisplayPlan, RecordingError> {
            return vl::Err(refused("the window is picked in the screen-sharing dialog (see window_stream_plan)"));
          },
          [](const T::Device&) -> vl::Result<DisplayPlan, RecordingError> {
            return vl::Err(refused("a device recording is sized by the device, not planned"));
          },
      },
      target.kind);
}

}  // namespace plan

std::string to_text(const Rect& r) {
  return Fields("Rect")
      .add("x", float_text(r.x))
      .add("y", float_text(r.y))
      .add("width", float_text(r.width))
      .add("height", float_text(r.height))
      .done();
}

std::string to_text(const CaptureTarget& target) {
  using T = CaptureTarget;
  return std::visit(vl::Overloaded{
                        [](const T::Display& t) {
                          return Fields("Display").add("display_id", std::to_string(t.display_id)).done();
                        },
                        [](const T::Area& t) {
                          return Fields("Area")
                              .add("display_id", std::to_string(t.display_id))
                              .add("rect_points", to_text(t.rect_points))
                              .done();
                        },
                        [](const T::Window& t) {
                          return Fields("Window").add("window_id", std::to_string(t.window_id)).done();
                        },
                        [](const T::PortalWindow&) { return std::string("PortalWindow"); },
                        [](const T::Device& t) {
                          return Fields("Device").add("id", vl_json::quote_text(t.id)).done();
                        },
                    },
                    target.kind);
}

std::string to_text(const CaptureBackend& backend) {
  using B = CaptureBackend;
  return std::visit(vl::Overloaded{
                        [](const B::Dda& b) { return Fields("Dda").add("output_idx", std::to_string(b.output_idx)).done(); },
                        [](const B::Gdi&) { return std::string("Gdi"); },
                        [](const B::X11& b) {
                          return Fields("X11").add("display", vl_json::quote_text(b.display)).done();
                        },
                        [](const B::Lavfi&) { return std::string("Lavfi"); },
                    },
                    backend.kind);
}

std::string to_text(const DisplayPlan& p) {
  return Fields("DisplayPlan")
      .add("display_id", std::to_string(p.display_id))
      .add("crop", p.crop ? "Some(" + to_text(*p.crop) + ")" : std::string("None"))
      .add("bounds", to_text(p.bounds))
      .add("scale", float_text(p.scale))
      .add("width_px", std::to_string(p.width_px))
      .add("height_px", std::to_string(p.height_px))
      .add("recording_scale", float_text(p.recording_scale))
      .add("refresh_rate", float_text(p.refresh_rate))
      .done();
}

}  // namespace vl_capture
