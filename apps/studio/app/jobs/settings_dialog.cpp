/*
 * Draws the export window's settings anew each frame, straight from the Export it is given, and
 * writes each pick back into it. The choice functions turn a stored setting into the index of the
 * button to highlight, and a picked index is looked up in the same table to get the new setting.
 * The format row comes before the others because it decides which tables they use. A caller may
 * also collect the height at which each line ends.
 */
#include "app/jobs/settings_dialog.h"

#include "app/jobs/export_results.h"
#include "app/jobs/export_run.h"
#include "app/jobs/labels.h"
#include "ui/disk_writer.h"
#include "vl_core/known_folders.h"
#include "vl_core/replace_file.h"
#include "vl_export/render_video.h"
#include "vl_services/device_id.h"
#include "widgets/area.h"
#include "widgets/copy_field.h"
#include "widgets/progress.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <vector>

namespace vorelle::jobs {
namespace {

constexpr std::array<double, 7> kMp4Rates = {60, 50, 30, 25, 24, 20, 10};
constexpr std::array<double, 6> kGifRates = {50, 30, 25, 20, 15, 10};
constexpr std::array<std::uint32_t, 3> kMp4Heights = {720, 1080, 2160};
constexpr std::array<std::uint32_t, 3> kGifHeights = {480, 720, 1080};
// The labels stand in the same order as the heights above, since one index serves both: pick 2 of
// the MP4 row shows 4K and stores 2160.
const std::vector<std::string> kMp4HeightLabels = {"720p", "1080p", "4K"};
const std::vector<std::string> kGifHeightLabels = {"480p", "720p", "1080p"};
// A label's index is the compression number given to quality_of, so the order matters. GIF offers
// only the first two.
const std::vector<std::string> kCompressionLabels = {"Studio", "Social Media", "Web", "Web (Low)"};
const std::vector<std::string> kCodecLabels = {"H.264", "HEVC", "ProRes", "WebM"};
// Must keep the order of kCodecLabels, as the picked label's index selects the codec here.
constexpr std::array<ExportCodec, 4> kCodecs = {ExportCodec::H264, ExportCodec::Hevc, ExportCodec::ProRes,
                                                ExportCodec::WebM};

// The defaults a change of format resets to: (fps, height, compression).
struct FormatDefaults {
  double fps;
  std::uint32_t height;
  std::uint8_t compression;
};
// MP4 starts at 60 fps, 1080 and Social Media; GIF at 15 fps, 480 and Studio.
constexpr FormatDefaults kMp4Defaults{60.0, 1080, 1}, kGifDefaults{15.0, 480, 0};

// The %g form drops needless zeros, so 60.0 reads 60.
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

template <class T, std::size_t N>
std::optional<std::size_t> index_of(const std::array<T, N>& list, T v) {
  const auto it = std::find(list.begin(), list.end(), v);
  return it == list.end() ? std::nullopt : std::optional(std::size_t(it - list.begin()));
}

// Keeps where each line of the settings ends, when asked to.
struct RowEnds {
  std::vector<float>* ends = nullptr;
  void mark() const {
    // The cursor already stands one item spacing below the last item, which is taken off again: at
    // 100 with a spacing of 8 the line ended at 92.
    if (ends) ends->push_back(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y);
  }
};

// Without a known device only a hint is drawn. Otherwise a running upload's progress takes the
// place of the last upload's error. The number of marks varies with what is shown, and two can be
// equal when nothing was drawn between them.
void share_section(ui::Context& ctx, Export& e, bool device_known, const RowEnds& rows) {
  widgets::section_title(ctx, "Share link");
  if (!device_known) {
    widgets::hint_label(ctx, "Vorelle cannot identify this computer, so it cannot make share links here.");
    rows.mark();
  } else {
    if (auto link = project_link(e)) {
      widgets::qr_code(ctx, *link, &e.show_qr);
      widgets::space(6);
      rows.mark();
    }
    if (e.share_status) {
      widgets::progress_bar(ctx, e.share_status->fraction);
      widgets::space(2);
      widgets::hint_label(ctx, e.share_status->text);
      // Starts the button its own text width before the right edge: with an edge at 300 and a
      // width of 40, at 260.
      ImGui::SameLine(ImGui::GetContentRegionMax().x - widgets::text_size(13, "Cancel").x);
      upload_cancel_button(ctx, e.stop_upload);
      widgets::space(4);
    } else if (const auto* error = e.share_result ? std::get_if<std::string>(&*e.share_result) : nullptr) {
      label(ctx, "The upload failed: " + *error, 13, widgets::palette().colors[widgets::theme::role::Danger]);
    }
    rows.mark();
    widgets::hint_label(
        ctx, "This project's link. Export with \u201CMake a share link too\u201D to put the latest video behind it.");
    rows.mark();
    widgets::space(2);
    // The checkbox reports true only in the frame it is toggled, with the new value already
    // stored, so the choice is written once per click and not every frame.
    if (ImGui::Checkbox("Make a share link too", &e.share_with_export)) store_share_choice(e.share_with_export);
    if (ImGui::IsItemHovered()) widgets::tooltip_text("Export uploads the video it writes and copies a link anyone can watch");
    rows.mark();
  }
  widgets::space(4);
  ImGui::Separator();
  rows.mark();
}

}  // namespace

// The span views a constant table, so it stays valid after the call, and its order is the order of
// the buttons.
std::span<const double> frame_rates(bool gif) {
  if (gif) return kGifRates;
  return kMp4Rates;
}
std::span<const std::uint32_t> heights(bool gif) {
  if (gif) return kGifHeights;
  return kMp4Heights;
}

// An exact comparison is enough, because picks and defaults use the tables' own values. For MP4,
// 25 gives index 3; a rate not in the list highlights the first button and leaves the setting
// unchanged.
std::size_t fps_choice(const Export& e) {
  const auto rates = frame_rates(e.gif);
  const auto it = std::find(rates.begin(), rates.end(), e.settings.fps);
  return it == rates.end() ? 0 : std::size_t(it - rates.begin());
}
std::size_t height_choice(const Export& e) {
  const auto hs = heights(e.gif);
  const auto it = std::find(hs.begin(), hs.end(), e.settings.height);
  // An unlisted height highlights the middle button: 1080 for MP4, 720 for GIF.
  return it == hs.end() ? 1 : std::size_t(it - hs.begin());
}
std::size_t compression_choice(const Export& e) {
  const std::size_t offered = e.gif ? 2 : 4;
  // A quality not found gets the index just past the offered ones, so it falls back to 1 together
  // with those GIF does not offer: index 3 stays 3 for MP4 and becomes 1 for GIF.
  const std::size_t picked = index_of(std::to_array(kQualityOfCompression), e.settings.quality).value_or(offered);
  return picked < offered ? picked : 1;
}
std::size_t codec_choice(const Export& e) { return index_of(kCodecs, e.settings.codec).value_or(0); }

std::string pixel_size_hint(double canvas_width, double canvas_height, std::uint32_t height) {
  const auto [w, h] = vl_export::output_size(canvas_width, canvas_height, height);
  return std::to_string(w) + " px \u00D7 " + std::to_string(h) + " px";
}

void store_share_choice(bool on) {
  const auto dir = vl::app_config_dir();
  if (!dir) return;
  // A preference: the disk writer writes it, the window goes on.
  const std::filesystem::path file = *dir / "share-with-export";
  (void)ui::disk_writer().submit(file.string(), [file, on]() -> std::optional<std::string> {
    std::error_code ec;
    // The error code keeps this call from throwing; the outcome reported is that of the
    // replacement below.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (const std::error_code failed = vl::replace_file(file, on ? "on" : "off")) return failed.message();
    return std::nullopt;
  });
}

void settings_dialog(ui::Context& ctx, Export& e, double canvas_width, double canvas_height) {
  settings_dialog(ctx, e, canvas_width, canvas_height, vl_backend::device_id().has_value());
}

void settings_dialog(ui::Context& ctx, Export& e, double canvas_width, double canvas_height, bool device_known,
                     std::vector<float>* row_ends) {
  const RowEnds rows{row_ends};
  share_section(ctx, e, device_known, rows);

  widgets::section_title(ctx, "Format");
  static const std::vector<std::string> kFormats = {"MP4", "GIF"};
  if (auto pick = widgets::choice_row(ctx, e.gif ? 1 : 0, kFormats)) {
    // The two formats have different lists, so a pick resets rate, height and quality together:
    // MP4 at 2160 turned to GIF becomes 480 at 15 fps. Codec and audio keep their values.
    e.gif = *pick != 0;
    const FormatDefaults& d = e.gif ? kGifDefaults : kMp4Defaults;
    e.settings.fps = d.fps;
    e.settings.height = d.height;
    e.settings.quality = quality_of(d.compression);
  }
  rows.mark();

  widgets::section_title(ctx, "Frame rate");
  std::vector<std::string> rate_labels;
  for (double r : frame_rates(e.gif)) rate_labels.push_back(number(r));
  if (auto pick = widgets::choice_row(ctx, fps_choice(e), rate_labels)) e.settings.fps = frame_rates(e.gif)[*pick];
  rows.mark();

  widgets::section_title(ctx, "Resolution");
  if (auto pick = widgets::choice_row(ctx, height_choice(e), e.gif ? kGifHeightLabels : kMp4HeightLabels))
    e.settings.height = heights(e.gif)[*pick];
  rows.mark();
  // Read after the row above, so a newly picked height shows its pixel size in the same frame.
  widgets::hint_label(ctx, pixel_size_hint(canvas_width, canvas_height, e.settings.height));
  rows.mark();

  widgets::section_title(ctx, "Compression");
  const std::span<const std::string> offered(kCompressionLabels.data(), e.gif ? 2 : 4);
  if (auto pick = widgets::choice_row(ctx, compression_choice(e), offered)) e.settings.quality = quality_of(std::uint8_t(*pick));
  rows.mark();

  // For GIF the header is not even drawn. The codec and audio settings keep their values while
  // hidden.
  if (!e.gif && ImGui::CollapsingHeader("Advanced")) {
    rows.mark();
    widgets::section_title(ctx, "Codec");
    if (auto pick = widgets::choice_row(ctx, codec_choice(e), kCodecLabels)) e.settings.codec = kCodecs[*pick];
    rows.mark();
    ImGui::Checkbox("Include audio", &e.settings.audio);
  }
  // Marks the checkbox's end when the section is open and the header's when it is closed; for GIF
  // it repeats the compression row's end.
  rows.mark();
}

}  // namespace vorelle::jobs
