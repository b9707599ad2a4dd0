// The Device frame view: the recording inside a drawn phone or tablet (model, then finish,
// stored together as one key), and the "Project" block: where the package lives, its format,
// the recording's size and rate, and a note when it was migrated.

#include "app/editor/editor_view.h"
#include "app/editor/panels/sidebar/view_table.h"
#include "app/editor/panels/sidebar/views.h"
#include "vl_core/unicode.h"
#include "vl_engine/device_frames.h"

#include <cstdio>
#include <cmath>

namespace vorelle::sidebar {
namespace {

using vl_engine::DEVICE_KINDS;
using vl_engine::DeviceKind;
using vl_engine::FRAME_COLORS;
using vl_engine::FrameColor;

// The device shown: the key parsed while the mockup is on; none otherwise.
std::optional<std::pair<DeviceKind, FrameColor>> current_device(const Config& c) {
  if (!c.device.enable_mockup || !c.device.frame_key) return std::nullopt;
  return vl_engine::parse_device_frame_key(*c.device.frame_key);
}

const std::string kModels[] = {"None", std::string(DEVICE_KINDS[0].label), std::string(DEVICE_KINDS[1].label),
                               std::string(DEVICE_KINDS[2].label)};
const ChoiceSpec kModel{
    kModels,
    [](const Config& c) -> std::optional<std::size_t> {
      const auto d = current_device(c);
      return d ? std::size_t(d->first) + 1 : 0;
    },
    // A model keeps the shown finish (black without one); every choice turns the mockup on.
    [](Config& c, std::size_t i) {
      const auto d = current_device(c);
      if (i == 0) c.device.frame_key.reset();
      else c.device.frame_key = vl_engine::device_frame_key(DeviceKind(i - 1), d ? d->second : FrameColor::Black);
      c.device.enable_mockup = true;
    }};

const std::string kFinishes[] = {std::string(FRAME_COLORS[0].label), std::string(FRAME_COLORS[1].label),
                                 std::string(FRAME_COLORS[2].label), std::string(FRAME_COLORS[3].label)};
const ChoiceSpec kFinish{
    kFinishes,
    [](const Config& c) -> std::optional<std::size_t> {
      const auto d = current_device(c);
      if (!d) return std::nullopt;
      return std::size_t(d->second);
    },
    // Only offered while a device shows; the mockup switch stays as it is.
    [](Config& c, std::size_t i) {
      if (const auto d = current_device(c)) c.device.frame_key = vl_engine::device_frame_key(d->first, FrameColor(i));
    }};

bool had_device(const Config& at_start, const editor::EditorView&) { return current_device(at_start).has_value(); }

std::string package_line(const editor::EditorView& view) {
  return vl::unicode::to_valid_utf8(view.session.package.folder.string());
}

std::string format_line(const editor::EditorView& view) {
  const auto& m = view.session.media;
  char fps[32];
  std::snprintf(fps, sizeof fps, "%.0f", std::round(m.fps));
  return "format v" + view.project().version + " \u00B7 recorded " + std::to_string(m.width) + "x" +
         std::to_string(m.height) + " @ " + fps + " fps";
}

bool not_migrated(const Config&, const editor::EditorView& view) { return !view.session.package.migrated; }

const Control kDeviceFrameRows[] = {
    {.row = Row::Title, .label = "Device frame"},
    {.row = Row::Hint,
     .label = "Show the recording inside a phone or tablet. The frame takes the recording's shape, so it looks right "
              "with a phone or tablet recording (the iOS Simulator, iPhone Mirroring, an Android emulator). Tall "
              "recordings stand upright; wide ones lie on their side."},
    {.row = Row::Choice, .label = "Device", .choice = &kModel, .pattern = Pattern::Discrete},
    {.row = Row::Title, .label = "Finish", .shown = had_device},
    {.row = Row::Choice, .label = "Finish", .choice = &kFinish, .pattern = Pattern::Discrete, .shown = had_device},
    {.row = Row::Hint, .label = "The frame replaces the screen's rounded corners and inset; its shadow follows Shadow in General.",
     .shown = had_device},
    {.row = Row::Title, .label = "Project"},
    {.row = Row::Hint, .label = "package", .text = package_line},
    {.row = Row::Hint, .label = "format", .text = format_line},
    {.row = Row::Hint, .label = "Migrated from an older project format; saving writes v4.",
     .shown = [](const Config& c, const editor::EditorView& view) { return !not_migrated(c, view); }},
};

}  // namespace

std::span<const Control> device_frame_rows() { return kDeviceFrameRows; }

void device_frame_section(ui::Context& ctx, const editor::EditorView& view) { draw_view(ctx, view, kDeviceFrameRows); }

}  // namespace vorelle::sidebar
