/*
 * Draws title clips as overlay layers and records the box of each title's text. A picture is
 * identified by a key of two parts, the look and the entrance step. draw_title keeps the current
 * picture of each clip in items.texts and earlier steps of the same look in items.title_steps; a
 * step found in neither comes from the TitleAhead worker or is laid out on the spot. Once a
 * frame's picture is settled, prepare_next_step estimates the step of the next frame and queues it
 * with the worker.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "item_drawing.h"
#include "text_settings.h"
#include "title_ahead.h"
#include "vl_core/log.h"
#include "vl_core/unicode.h"
#include "vl_render/color.h"
#include "vl_session/title_lines.h"

namespace vl_session::tracks {
namespace {

constexpr double kPadding = 0.6;  // of the text size, around the text
constexpr double kMaxWidth = 0.88;
// A "words" entrance: each word comes in over 45 % of it, the starts spread over its first 55 %.
constexpr double kWordSpan = 0.45, kWordSpread = 0.55;

// Rises fast and settles slowly: 0.5 gives 0.875. The clamp makes it 0 before a word's start and 1
// after its end, so callers can pass any progress.
float ease_out_cubic(double u) {
  const double v = 1 - std::clamp(u, 0.0, 1.0);
  return static_cast<float>(1 - v * v * v);
}

// Anything unrecognised, an empty text included, aligns left.
std::uint8_t align_code(std::string_view align) {
  if (align == "right") return 2;
  if (align == "center" || align == "centre") return 1;
  return 0;
}

std::vector<std::string> subtitle_lines(std::string_view subtitle) {
  std::vector<std::string> out;
  std::size_t from = 0;
  // Without a further newline, find gives npos and the min turns it into the end, so the last line
  // needs no newline. Blank lines are dropped but kept lines are not trimmed: "a\r\n\n b" gives
  // "a" and " b".
  while (from <= subtitle.size()) {
    const std::size_t nl = std::min(subtitle.find('\n', from), subtitle.size());
    std::string_view line = subtitle.substr(from, nl - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!vl::unicode::trim(line).empty()) out.emplace_back(line);
    from = nl + 1;
  }
  return out;
}

float text_size(const vl_project::TextStyle& style, std::uint32_t height) {
  return static_cast<float>(std::clamp(style.size_ratio, 0.01, 0.3) * height);
}

// A title's key in two parts: its look, which stays through its word entrance, then the step
// of the entrance, in steps of 1/24 of opacity and half pixels of blur.
std::string title_look(const vl_project::TextStyle& style, std::uint32_t width, std::uint32_t height) {
  // A setting that title_block starts to read has to go in here as well, or changing it would keep
  // showing the old picture.
  std::string key;
  for (const std::string* text : {&style.content, &style.subtitle, &style.font, &style.color, &style.accent_color,
                                  &style.subtitle_color, &style.align}) {
    key_text(key, *text);
  }
  for (const double v : {style.size_ratio, style.position01.x, style.position01.y, double(style.shadow),
                         double(width), double(height)}) {
    key_number(key, v);
  }
  return key;
}

// Frames that round to the same numbers share a picture: an opacity of 0.875 becomes 21 and a blur
// of 3.3 becomes 7. With the entrance over, the numbers stay constant and so does the key.
std::string title_step(const vl_render::text::TextBlock& block) {
  std::string key;
  key_number(key, std::round(double(block.subtitle_opacity) * 24));
  for (const auto& w : block.words) {
    key_number(key, std::round(w.opacity * 24));
    key_number(key, std::round(w.blur * 2));
  }
  return key;
}

// A few dozen steps cover an entrance drawn at 60 frames a second; the bytes bound a large title.
constexpr std::size_t kKeptSteps = 32;
constexpr std::size_t kKeptStepBytes = std::size_t{64} << 20;

// Four bytes for each pixel.
std::size_t bytes_of(const TextTexture& t) { return std::size_t{t.texture.width()} * t.texture.height() * 4; }

std::optional<TextTexture> take_step(TitleSteps& steps, const std::string& key) {
  const auto it = std::find_if(steps.kept.begin(), steps.kept.end(), [&](const TextTexture& t) { return t.key == key; });
  if (it == steps.kept.end()) return std::nullopt;
  // Moved out rather than copied, so a picture sits either in `kept` or in items.texts.
  TextTexture out = std::move(*it);
  steps.kept.erase(it);
  return out;
}

void keep_step(TitleSteps& steps, TextTexture step) {
  steps.kept.push_back(std::move(step));
  std::size_t bytes = 0;
  for (const TextTexture& t : steps.kept) bytes += bytes_of(t);
  // The oldest go first, and the byte limit spares the newest however large it is. Pictures of
  // 1920 x 1080 take about 8.3 million bytes each, so 8 of them fit.
  while (steps.kept.size() > kKeptSteps || (steps.kept.size() > 1 && bytes > kKeptStepBytes)) {
    bytes -= bytes_of(steps.kept.front());
    steps.kept.erase(steps.kept.begin());
  }
}

// The picture of `block` under `key`, laid out ahead or now, and uploaded; none where either fails.
std::optional<TextTexture> draw_step(const ItemFrame& frame, TitleAhead* ahead, const vl_render::text::TextBlock& block,
                                     std::string key) {
  // May wait when the worker is busy with this very key. No picture from it, for whatever reason,
  // means laying it out here.
  std::optional<vl_render::text::TextImage> image = ahead ? ahead->take(key) : std::nullopt;
  if (!image) image = vl_render::text::render_text_block(block);
  if (!image) return std::nullopt;
  auto texture = frame.gpu->upload_rgba_kept(image->width, image->height, image->rgba, "title");
  if (!texture) {
    vl::log::warn("vl_session::tracks", "title upload: " + texture.error().to_string());
    return std::nullopt;
  }
  // Measured now because the pixels are not kept after the upload; the texture carries the result
  // along.
  const vl_render::text::VisibleInk ink = vl_render::text::visible_ink(*image);
  return TextTexture{std::move(key), std::move(*texture), ink.part, ink.rows};
}

}  // namespace

vl_render::text::TextBlock title_block(const vl_project::TextStyle& style, const vl_engine::tracks::ClipLook& look,
                                       std::uint32_t width, std::uint32_t height) {
  vl_render::text::TextBlock b;
  const float s = text_size(style, height);
  const auto words = layers::break_title_lines(style.content);
  const std::size_t n = words.size();
  const bool running = look.mode == vl_engine::tracks::kLookWords;
  const double p = look.words_progress;
  for (std::size_t i = 0; i < n; ++i) {
    vl_render::text::TextWord w{words[i].text, words[i].line, 1, 0, std::uint8_t(words[i].accent ? 1 : 0)};
    if (running) {
      // Starts are spread evenly, so three words begin at 0, 0.275 and 0.55, and the last ends at
      // 0.55 + 0.45 = 1. A single word is taken apart to avoid dividing by zero.
      const double start = n == 1 ? 0 : double(i) / double(n - 1) * kWordSpread;
      w.opacity = ease_out_cubic((p - start) / kWordSpan);
      // Falls from 0.35 of the text size to zero as the word becomes opaque.
      w.blur = (1 - w.opacity) * s * 0.35f;
    }
    b.words.push_back(std::move(w));
  }
  b.subtitle_lines = subtitle_lines(style.subtitle);
  // The subtitle comes in along with the last word, or from the very start when there are no
  // words.
  b.subtitle_opacity = running ? ease_out_cubic((p - (n > 0 ? kWordSpread : 0)) / kWordSpan) : 1;
  constexpr vl_render::text::Rgba kWhite{1, 1, 1, 1};
  b.color = rgba_of(vl_render::parse_hex_color(style.color), kWhite);
  b.accent_color = rgba_of(vl_render::parse_hex_color(style.accent_color), kWhite);
  b.subtitle_color = rgba_of(vl_render::parse_hex_color(style.subtitle_color), kWhite);
  b.size = s;
  b.max_width = static_cast<float>(kMaxWidth * width);
  b.padding = static_cast<float>(kPadding * s);
  b.shadow = style.shadow;
  b.align = align_code(style.align);
  b.font = font_kind_of(style.font);
  return b;
}

std::string title_key(const vl_project::TextStyle& style, const vl_render::text::TextBlock& block,
                      std::uint32_t width, std::uint32_t height) {
  // Has to join the parts exactly as draw_title does for the two keys to match.
  return title_look(style, width, height) + title_step(block);
}

vl::Rect title_rect(const vl_project::TextStyle& style, double w, double h, std::uint32_t width,
                                std::uint32_t height) {
  const double pad = kPadding * text_size(style, height);
  const double at = style.position01.x * width;
  const std::uint8_t align = align_code(style.align);
  // The position refers to the text, not to the padded picture around it. With `at` 100 and pad
  // 30, left alignment puts the picture at 70; right alignment with w 300 puts it at -170, so its
  // edge is at 130 and the text ends at 100.
  const double left = align == 2 ? at - w + pad : align == 1 ? at - w / 2 : at - pad;
  return {left, style.position01.y * height - h / 2, w, h};
}

namespace {

// During a word entrance, the step the next frame shows, taken to come as far after this one as
// this one came after the one before, is laid out ahead unless it is drawn already.
void prepare_next_step(ItemSources& items, const ItemFrame& frame, const ActiveClip& active, const std::string& look,
                       const std::string& shown) {
  TitleSteps& steps = items.title_steps[active.clip.id];
  // The time is recorded even when nothing is prepared, so the next frame always has its spacing
  // to measure from.
  const std::optional<double> before = std::exchange(steps.drawn_ms, frame.t);
  // A first frame, a repeated time or a step backwards gives no spacing to extend, so nothing is
  // laid out ahead.
  if (active.anim.mode != vl_engine::tracks::kLookWords || !before || !(*before < frame.t)) return;
  // With frames at 983 and 1000 the next is expected at 1017. A wrong guess costs only a layout,
  // since draw_step asks by key.
  const double next = frame.t + (frame.t - *before);
  const auto block =
      title_block(*active.clip.text, vl_engine::tracks::clip_look_at(active.clip, active.start_ms, next), frame.width,
                  frame.height);
  std::string key = look + title_step(block);
  // The next frame rounds to the step already on screen.
  if (key == shown) return;
  for (const TextTexture& t : steps.kept) {
    if (t.key == key) return;
  }
  // The worker thread starts only when a word entrance first needs it.
  if (!items.title_ahead) items.title_ahead = std::make_shared<TitleAhead>();
  items.title_ahead->prepare(std::move(key), block);
}

}  // namespace

void draw_title(ItemSources& items, const ItemFrame& frame, const ActiveClip& active,
                std::vector<vl_render::Layer>& layers, ItemBoxes& boxes) {
  // The clip has to carry a text, which is dereferenced without a test.
  const vl_project::TextStyle& style = *active.clip.text;
  const auto block = title_block(style, active.anim, frame.width, frame.height);
  const std::string look = title_look(style, frame.width, frame.height);
  std::string key = look + title_step(block);
  auto cached = items.texts.find(active.clip.id);
  if (cached == items.texts.end() || cached->second.key != key) {
    // The picture drawn last is of the steps' look: each one drawn sets it.
    TitleSteps& steps = items.title_steps[active.clip.id];
    const bool same_look = steps.look == look;
    std::optional<TextTexture> step = same_look ? take_step(steps, key) : std::nullopt;
    if (!step) step = draw_step(frame, items.title_ahead.get(), block, std::move(key));
    // Nothing has been stored yet, so the earlier picture and look stay in place; this frame gets
    // neither a layer nor a box.
    if (!step) return;
    if (!same_look) {
      steps.look = look;
      // Steps of another look can no longer match a key, so they are released, and the picture
      // drawn last is not kept either.
      steps.kept.clear();
    } else if (cached != items.texts.end()) {
      // The picture leaving the screen is saved before insert_or_assign overwrites it, so going
      // back over the entrance finds it again.
      keep_step(steps, std::move(cached->second));
    }
    cached = items.texts.insert_or_assign(active.clip.id, std::move(*step)).first;
  }
  prepare_next_step(items, frame, active, look, cached->second.key);
  const vl_render::GpuTexture& texture = cached->second.texture;
  const double tw = texture.width();
  const vl::Rect dst =
      animate(title_rect(style, tw, texture.height(), frame.width, frame.height), active.anim, frame.width, frame.height);

  vl_render::Layer::Overlay layer;
  layer.texture = texture;
  layer.uv = {0, 0, 1, 1};
  layer.dst = dst;
  layer.opacity = active.anim.opacity;
  layer.blur = static_cast<float>(active.anim.blur * 0.03 * frame.height);
  layer.visible = cached->second.visible;
  layer.visible_rows = cached->second.visible_rows;
  // The padding grows or shrinks with the picture: if animate doubles its width, the inset doubles
  // too. Taking it off leaves a box around the text, at least 1 pixel on each side.
  const double inset = kPadding * block.size * (dst.width / std::max(tw, 1.0));
  boxes.insert_or_assign(active.clip.id,
                               vl::Rect{dst.x + inset, dst.y + inset, std::max(dst.width - 2 * inset, 1.0),
                                                    std::max(dst.height - 2 * inset, 1.0)});
  layers.push_back(vl_render::Layer{std::move(layer)});
}

}  // namespace vl_session::tracks
