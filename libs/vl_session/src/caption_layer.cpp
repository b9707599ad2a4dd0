/*
 * Turns the caption page showing at a time into a texture layer. caption_draw builds the full text
 * request and a key describing it; caption_layer renders and uploads again only when that key
 * differs from the one stored with the texture. Placement is worked out on every call and is not
 * part of the key, so moving a caption costs no new rendering.
 */
#include <algorithm>
#include <cmath>

#include "text_settings.h"
#include "vl_core/log.h"
#include "vl_render/color.h"
#include "vl_session/captions.h"

namespace vl_session::captions {
namespace {

constexpr float kBoxOpacity = 0.78f;
constexpr double kMargin = 0.045;
constexpr std::uint8_t kCentered = 2, kLeftAnchored = 1;
constexpr std::string_view kDefaultHighlight = "#fa4a32";

std::string key_of(const vl_project::CaptionsConfig& config, const vl_render::text::CaptionText& request,
                   bool highlight, std::uint8_t growth, std::uint32_t width) {
  // Whatever changes the rendered image has to be in this key; a setting left out would keep
  // showing the old texture.
  std::string key = highlight ? "highlight|" : "box|";
  key_text(key, config.vl_highlight_color.value_or(std::string(kDefaultHighlight)));
  if (highlight) key += request.highlight_box ? "box|" : "colour|";
  key_text(key, config.color);
  key_text(key, config.background_color);
  key_text(key, config.font);
  key_number(key, double(request.size));  // follows the size setting and the output height
  key_number(key, double(width));
  key_number(key, double(growth));
  for (const auto& w : request.words) {
    key_text(key, w.text);
    key += w.visible ? 'v' : '-';
    key += w.active ? 'a' : '-';
    // Opacity and rise are rounded to sixteenths, so small animation steps share one texture: 0.50
    // and 0.52 both give 8.
    key_number(key, std::round(w.opacity * 16));
    key_number(key, std::round(w.rise * 16));
  }
  return key;
}

}  // namespace

std::optional<CaptionDraw> caption_draw(CaptionsState& state, const vl_project::CaptionsConfig& config, double t,
                                        std::uint32_t width, std::uint32_t height) {
  if (!config.enable_transcript || state.pages.empty()) return std::nullopt;
  const bool highlight = config.vl_style == "highlight";
  // Regrouping for the style comes before the page lookup, which reads the same state.pages.
  regroup(state, highlight, false);
  const auto motion =
      vl_engine::captions::motion_from_config(config.words_reveal, config.word_entrance, config.line_growth);
  const auto view = vl_engine::captions::page_at(state.pages, t, motion);
  if (!view) return std::nullopt;

  CaptionDraw out;
  auto& r = out.request;
  for (const auto& w : view->words) {
    // With centred growth a word that is not yet shown is passed as not visible; with other growth
    // it stays visible and relies on its progress. The current word is marked only in the
    // highlight style.
    r.words.push_back({w.text, w.progress, w.offset, w.shown || view->line_growth != kCentered,
                       w.current && highlight});
  }
  constexpr vl_render::text::Rgba kWhite{1, 1, 1, 1};
  r.text_color = rgba_of(vl_render::parse_hex_color(config.color), kWhite);
  r.highlight_color =
      rgba_of(vl_render::parse_hex_color(config.vl_highlight_color.value_or(std::string(kDefaultHighlight))), kWhite);
  // An unreadable background colour becomes black, while unreadable text and highlight colours
  // become white.
  const auto box = vl_render::parse_hex_color(config.background_color).value_or(vl_render::Color{0, 0, 0, 1});
  r.box_color = {box.red, box.green, box.blue};
  if (highlight) {
    r.box_opacity = 0;
    r.shadow = true;
    r.highlight_box = config.vl_highlight_box.value_or(false);
  } else {
    r.box_opacity = kBoxOpacity;
  }
  // The size follows the output height: a ratio of 0.05 at 1080 gives 54.
  r.size = static_cast<float>(std::clamp(config.size_ratio, 0.01, 0.3) * height);
  r.max_width = static_cast<float>(0.9 * width);
  r.grow = view->line_growth == kLeftAnchored;
  r.font = font_kind_of(config.font);
  // The key is built last because it reads the finished request.
  out.key = key_of(config, r, highlight, view->line_growth, width);
  return out;
}

vl::Rect caption_rect(vl_project::Point position01, double w, double h, std::uint32_t width,
                                  std::uint32_t height) {
  // The margin is 4.5% of the height on all four sides, and the position runs over the space that
  // remains. A 600 by 100 caption at (0.5, 1) on 1920 by 1080 has a margin of 48.6 and lands at
  // 660, 931. A caption too large for that space stays at the margin.
  const double m = kMargin * height;
  const double px = std::clamp(position01.x, 0.0, 1.0), py = std::clamp(position01.y, 0.0, 1.0);
  return {std::round(m + std::max(width - 2 * m - w, 0.0) * px), std::round(m + std::max(height - 2 * m - h, 0.0) * py),
          w, h};
}

void caption_layer(CaptionsState& state, const vl_project::CaptionsConfig& config, const vl_render::Gpu& gpu,
                   double t, std::uint32_t width, std::uint32_t height, std::vector<vl_render::Layer>& layers) {
  auto draw = caption_draw(state, config, t, width, height);
  if (!draw) return;
  if (state.cache_key != draw->key) {
    const auto image = vl_render::text::render_caption(draw->request);
    // A failed render or upload draws nothing and leaves the stored key alone, so the next call
    // with this text tries again.
    if (!image) return;
    auto texture = gpu.upload_rgba(image->width, image->height, image->rgba, "caption");
    if (!texture) {
      vl::log::warn("vl_session::captions", "caption upload: " + texture.error().to_string());
      return;
    }
    // Key and texture are replaced together, and only after the upload succeeded, so the key
    // always describes the stored texture.
    state.cache_key = std::move(draw->key);
    state.texture = std::move(*texture);
  }
  // The texture's own size is used, so the caption is drawn pixel for pixel.
  const vl::Rect dst =
      caption_rect(config.position01, state.texture.width(), state.texture.height(), width, height);
  layers.push_back(vl_render::Layer{vl_render::Layer::Cursor{
      state.texture, dst, {float(dst.x + dst.width / 2), float(dst.y + dst.height / 2)}, 0, 1}});
}

}  // namespace vl_session::captions
