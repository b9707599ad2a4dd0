// The flat snake_case arguments of the title and overlay tools, read into the project's
// camelCase clip and style fields.

#include "vl_agent/layer_tools.h"

#include "layer_choices.h"

#include "vl_core/unicode.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vl_agent::layers {

namespace pj = vl_json;

namespace {

constexpr double kMinTitleSize = 0.02;
constexpr double kMaxTitleSize = 0.2;
constexpr double kMinRectExtent = 0.02;
constexpr double kMaxCornerRatio = 0.5;
constexpr double kTrueOverlayShadow = 0.5;

// A null argument counts as not given, so the field it would set keeps its value.
bool present(const pj::Value& args, std::string_view name) {
  const pj::Value* v = args.is_object() ? args.find(name) : nullptr;
  return v && !v->is_null();
}

// Applies an optional number clamped into [lo, hi]; a failure is the reader's text.
vl::Result<void, std::string> read_clamped(const pj::Value& args, std::string_view name, double lo, double hi,
                                           double& field) {
  // A number out of range is pulled to the nearest bound rather than refused: a size_ratio of 0.5
  // is stored as 0.2. Without the argument the field stays as it was.
  auto n = tools::optional_number(args, name);
  if (!n) return vl::Err(std::move(n.error()));
  if (*n) field = std::clamp(**n, lo, hi);
  return {};
}

}  // namespace

// Three outcomes: an error for text that is not a colour, an empty optional when there is no text
// to read, and otherwise the colour in lower case, "#FFAA00" becoming "#ffaa00".
vl::Result<std::optional<std::string>, std::string> read_color(const pj::Value& args, std::string_view name) {
  const std::optional<std::string_view> text = tools::text_member(args, name);
  if (!text) return std::optional<std::string>();
  // The length test comes first because the index and `begin() + 1` after it need a non-empty
  // text.
  const bool hex = text->size() == 7 && (*text)[0] == '#' &&
                   std::all_of(text->begin() + 1, text->end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
  if (!hex) return vl::Err("`" + std::string(name) + "` must be #rrggbb, not " + std::string(*text));
  std::string colour(*text);
  for (char& c : colour) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::optional<std::string>(std::move(colour));
}

// Fields are written one after another, so an error can leave `text` half changed. Callers
// therefore pass a clip that is not yet in the scene and drop it on failure.
vl::Result<void, std::string> read_title_style(vl_project::TextStyle& text, const pj::Value& args) {
  if (const auto content = tools::text_member(args, "content")) {
    // Trimming serves only the blank test; the content is stored with its outer spaces and line
    // breaks.
    if (vl::unicode::trim(*content).empty()) return vl::Err(std::string("`content` is empty"));
    text.content = std::string(*content);
  }
  if (const auto subtitle = tools::text_member(args, "subtitle")) text.subtitle = std::string(*subtitle);
  auto font = read_choice(args, "font", kFonts);
  if (!font) return vl::Err(std::move(font.error()));
  if (*font) text.font = std::move(**font);
  if (auto r = read_clamped(args, "size_ratio", kMinTitleSize, kMaxTitleSize, text.size_ratio); !r) return r;
  for (auto [name, field] : {std::pair{"color", &text.color}, std::pair{"accent_color", &text.accent_color}}) {
    auto colour = read_color(args, name);
    if (!colour) return vl::Err(std::move(colour.error()));
    if (*colour) *field = std::move(**colour);
  }
  auto align = read_choice(args, "align", kAligns);
  if (!align) return vl::Err(std::move(align.error()));
  if (*align) text.align = std::move(**align);
  if (present(args, "position")) {
    auto position = tools::require_point01(*args.find("position"));
    if (!position) return vl::Err(std::move(position.error()));
    text.position01 = {position->first, position->second};
  }
  if (const pj::Value* shadow = args.is_object() ? args.find("shadow") : nullptr) {
    // A number counts as on when above 0, so 0.3 gives true and 0 gives false.
    text.shadow = shadow->is_bool() ? shadow->as_bool() : shadow->is_number() && shadow->as_double() > 0;
  }
  return {};
}

// Like read_title_style, this may stop after changing some fields, so it needs a clip the caller
// can discard.
vl::Result<void, std::string> read_overlay_placement(vl_project::Clip& clip, const pj::Value& args) {
  auto placement = read_choice(args, "placement", kPlacements);
  if (!placement) return vl::Err(std::move(placement.error()));
  if (*placement) clip.placement = std::move(**placement);
  if (present(args, "rect")) {
    auto rect = tools::require_rect(*args.find("rect"));
    if (!rect) return vl::Err(std::move(rect.error()));
    // The corner is clamped first so that `1 - x` and `1 - y` lie in 0 to 1. With x 0.8 and width
    // 0.5 the width becomes 0.2; with x 0.99 only 0.01 is left, so the minimum of 0.02 is used and
    // the right edge falls at 1.01.
    const double x = std::clamp(rect->x, 0.0, 1.0);
    const double y = std::clamp(rect->y, 0.0, 1.0);
    // Near the right or bottom edge the minimum extent wins and the rectangle runs past it.
    clip.rect01 = vl::Rect{x, y, std::max(std::min(rect->width, 1 - x), kMinRectExtent),
                           std::max(std::min(rect->height, 1 - y), kMinRectExtent)};
    // A rect wins over a placement named in the same call, which was stored a few lines above.
    clip.placement = "custom";
  }
  if (auto r = read_clamped(args, "corner_ratio", 0, kMaxCornerRatio, clip.corner_ratio); !r) return r;
  if (const pj::Value* shadow = args.is_object() ? args.find("shadow") : nullptr) {
    // Overlays keep a strength where titles keep a flag: true stands for 0.5, false for 0, and a
    // number is clamped into 0 to 1.
    const double amount = shadow->is_number()                       ? shadow->as_double()
                          : shadow->is_bool() && shadow->as_bool() ? kTrueOverlayShadow
                                                                    : 0;
    clip.shadow = std::clamp(amount, 0.0, 1.0);
  }
  if (auto r = read_clamped(args, "backdrop_blur", 0, 1, clip.backdrop_blur); !r) return r;
  return read_clamped(args, "backdrop_dim", 0, 1, clip.backdrop_dim);
}

}  // namespace vl_agent::layers
