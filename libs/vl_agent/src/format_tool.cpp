// set_format and the safe-area rule that keeps titles clear of a platform's own interface.

#include "layer_executors.h"

#include "vl_agent/layer_tools.h"
#include "vl_agent/tool_output.h"
#include "vl_core/split_lines.h"
#include "vl_core/unicode.h"

#include <algorithm>
#include <cmath>

namespace vl_agent::layers {

namespace pj = vl_json;

namespace {

constexpr std::string_view kPlatformChoices = "tiktok, reels, shorts or none";
constexpr std::string_view kNoFormatNote =
    "Titles and captions are no longer kept in a safe area. The aspect ratio is unchanged: "
    "/config/output/aspectRatio.";
constexpr double kEdgeMargin = 0.02;      // kept between a title and the safe area's sides
constexpr double kTitleBandInset = 0.04;  // the range of y offered for titles, inside the area
// Shrinking a title to fit its width stops at this size, even if the text is then still too wide.
constexpr double kMinFittedSize = 0.02;

// Caption block height per unit of sizeRatio, and the renderer's fixed offsets around it.
constexpr double kCaptionHeightPerSize = 1.7;
constexpr double kCaptionGap = 0.01;
constexpr double kCaptionPad = 0.045;
constexpr double kCaptionTravel = 0.91;

// The estimated width of the text at size s, as a fraction of the frame's width: each character
// (accent stars left out) half the text height wide, the height being a fraction of 1920.
double title_width(std::size_t glyphs, double size) {
  return static_cast<double>(glyphs) * size * 0.5 * kFormatHeight / kFormatWidth;
}

// Solves for the stored caption position whose block ends just above the safe area's bottom. With
// safe_bottom 0.8 and size_ratio 0.05 the block is 0.085 high, so y = (0.8 - 0.01 - 0.085 - 0.045)
// / (0.91 - 0.085) = 0.66 / 0.825 = 0.8.
double caption_y(const PlatformFormat& platform, double size_ratio) {
  const double block = kCaptionHeightPerSize * size_ratio;
  const double y = (platform.safe_bottom() - kCaptionGap - block - kCaptionPad) / (kCaptionTravel - block);
  return std::clamp(y, 0.0, 1.0);
}

}  // namespace

vl_project::Point clamp_title_position(const PlatformFormat& platform, std::string_view align, double x, double y,
                                       double width, double height) {
  double lo = platform.safe_left() + kEdgeMargin;
  double hi = platform.safe_right() - kEdgeMargin;
  // Capping the width at the room there is keeps lo from passing hi; a title that is too wide is
  // left with a single possible x.
  const double c = std::min(width, hi - lo);
  if (align == "right") {
    lo += c;
  } else if (align == "left") {
    hi -= c;
  } else {
    lo += c / 2;
    hi -= c / 2;
  }
  const double x_in = std::min(std::max(x, lo), hi);
  const double top = platform.safe_top();
  const double bottom = platform.safe_bottom();
  const double half = height / 2;
  // A title taller than the safe area has no valid range for y, so it is centred on the area
  // instead.
  const double y_in = bottom - half >= top + half ? std::min(std::max(y, top + half), bottom - half) : (top + bottom) / 2;
  return {x_in, y_in};
}

// Shrinks the title if its longest line is too wide, then moves it inside, and returns whether
// size or position changed. Without a platform the text is left alone and the result is false.
bool fit_title_to_safe_area(const std::optional<PlatformFormat>& platform, vl_project::TextStyle& text) {
  if (!platform) return false;
  const std::vector<std::string_view> lines = vl::split_lines(text.content);
  double line_count = static_cast<double>(lines.size());
  // A subtitle that is not blank counts as 0.7 of a line, so two lines with a subtitle at size
  // 0.05 are 1.25 * 0.05 * 2.7 = 0.169 high.
  if (!vl::unicode::trim(text.subtitle).empty()) line_count += 0.7;
  std::size_t glyphs = 0;
  for (std::string_view line : lines) {
    const auto stars = static_cast<std::size_t>(std::ranges::count(line, '*'));
    // The widest line decides the fit. "*Big* news" has 10 characters, less 2 stars, so it counts
    // as 8.
    glyphs = std::max(glyphs, vl::unicode::scalar_count(line) - stars);
  }
  const double size = text.size_ratio;
  double fitted = size;
  double width = title_width(glyphs, size);
  const double available = platform->safe_right() - platform->safe_left() - 0.04;
  if (width > available) {
    // The estimated width grows in proportion to the size, so one scaling is enough: width 1.2 at
    // size 0.09 with 0.8 available gives 0.06.
    fitted = std::max(available * size / width, kMinFittedSize);
    width = title_width(glyphs, fitted);
  }
  const double height = 1.25 * fitted * line_count;
  const vl_project::Point before = text.position01;
  text.position01 = clamp_title_position(*platform, text.align, before.x, before.y, width, height);
  text.size_ratio = fitted;
  // `fitted` is an untouched copy unless the title was shrunk, so an exact comparison works for
  // it; the position went through arithmetic and gets a tolerance.
  return fitted != size || std::abs(text.position01.x - before.x) > 1e-6 ||
         std::abs(text.position01.y - before.y) > 1e-6;
}

// Sets the platform format and brings captions and titles into its safe area, or drops the format
// for "none". The project needs at least one scene.
ToolResult set_format_tool(tools::ToolContext& context, const pj::Value& input) {
  const std::optional<std::string_view> name = tools::text_member(input, "platform");
  if (!name) return vl::Err("`platform` is required: " + std::string(kPlatformChoices));
  vl_project::Config& config = context.project.config;
  if (vl::unicode::to_lower(vl::unicode::trim(*name)) == "none") {
    // Only the format key goes; the aspect ratio, captions and titles keep what an earlier format
    // gave them.
    config.output.extra.remove(kFormatKey);
    return ToolOutput::changed_str(pj::Object{{"ok", true}, {"note", kNoFormatNote}}, "No platform format");
  }
  const std::optional<PlatformFormat> platform = find_platform(*name);
  if (!platform) return vl::Err("unknown platform " + std::string(*name) + ": " + std::string(kPlatformChoices));

  // Read before the first change to the config, so that an unreadable track list fails the call
  // with the project as it was.
  auto tracks = editable_tracks(context.project.scenes.front());
  if (!tracks) return vl::Err(std::move(tracks.error()));
  config.output.extra.insert(std::string(kFormatKey), pj::Value(platform->id));
  config.output.aspect_ratio.ratio = kFormatAspect;
  config.captions.position01 = {0.5, round3(caption_y(*platform, config.captions.size_ratio))};
  long long moved = 0;
  for (vl_project::Track& track : *tracks)
    for (vl_project::Clip& clip : track.clips)
      if (clip.text && fit_title_to_safe_area(platform, *clip.text)) ++moved;
  vl_project::tracks::write_tracks(context.project.scenes.front(), std::move(*tracks));

  pj::Object reply = format_description(*platform);
  const double stored_y = config.captions.position01.y;
  // The clamp in caption_y lets NaN through, and JSON has no number for it, so such a value is
  // reported as null.
  reply.insert("captionsY", std::isfinite(stored_y) ? pj::Value(stored_y) : pj::Value());
  reply.insert("titlesMoved", pj::Value(moved));
  reply.insert("titleY", pj::Value(pj::Array{pj::Value(round3(platform->safe_top() + kTitleBandInset)),
                                             pj::Value(round3(platform->safe_bottom() - kTitleBandInset))}));
  const std::string w = std::to_string(static_cast<int>(kFormatWidth));
  const std::string h = std::to_string(static_cast<int>(kFormatHeight));
  reply.insert("note", pj::Value("The video is " + w + "\u00d7" + h + " now. Export it with height " + h +
                                 " for full quality. Titles are kept inside safeArea01 from here on (a position "
                                 "outside it is moved in); the recording itself may run under the covered parts, "
                                 "so keep what must be read near the middle and use a zoom for small text."));
  return ToolOutput::changed(std::move(reply),
                             "Format: " + std::string(platform->label) + " (" + w + "\u00d7" + h + ", safe area kept)");
}

}  // namespace vl_agent::layers
