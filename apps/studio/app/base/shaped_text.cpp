#include "app/base/shaped_text.h"

#include "vl_core/split_white_space.h"
#include "vl_core/unicode.h"
#include "widgets/area.h"
#include "widgets/theme.h"

#include <imgui.h>

#include <algorithm>
#include <limits>

namespace vorelle::base {

namespace {
bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }
bool is_rtl(char32_t c) { return in(c, 0x0590, 0x08FF) || in(c, 0xFB1D, 0xFDFF) || in(c, 0xFE70, 0xFEFF); }
}  // namespace

bool needs_shaping(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = vl::unicode::next_scalar(text, i);
    if (in(c, 0x0590, 0x0DFF) || in(c, 0x0E00, 0x0FFF) || in(c, 0x1000, 0x109F) || in(c, 0xFB1D, 0xFEFF)) return true;
  }
  return false;
}

bool starts_right_to_left(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = vl::unicode::next_scalar(text, i);
    const bool ascii_letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (ascii_letter || (c > 0xA9 && vl::unicode::is_alphabetic(c))) return is_rtl(c);
  }
  return false;
}

std::uint32_t key_number(double v) {
  if (!(v > 0)) return 0;
  if (v >= double(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

std::vector<vl_render::text::TextWord> words_by_line(std::string_view text) {
  std::vector<vl_render::text::TextWord> words;
  std::uint64_t line = 0;
  for (std::size_t start = 0; start <= text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view row = text.substr(start, end - start);
    if (row.ends_with('\r')) row.remove_suffix(1);
    for (std::string_view word : vl::unicode::split_white_space(row)) words.push_back({std::string(word), line, 1, 0, 0});
    start = end + 1;
  }
  return words;
}

vl_render::text::TextBlock shaped_request(std::string_view text, std::uint32_t c, float size_px, float width_px) {
  vl_render::text::TextBlock b;
  b.words = words_by_line(text);
  const std::uint32_t straight = widgets::theme::unpremultiply(c);
  auto channel = [&](int shift) { return float(((straight >> shift) & 0xff) / 255.0); };
  const vl_render::text::Rgba rgba{channel(IM_COL32_R_SHIFT), channel(IM_COL32_G_SHIFT), channel(IM_COL32_B_SHIFT),
                                   channel(IM_COL32_A_SHIFT)};
  b.color = b.accent_color = b.subtitle_color = rgba;
  b.size = size_px;
  b.max_width = width_px;
  b.align = starts_right_to_left(text) ? 2 : 0;
  return b;
}

void shaped_text(ui::TextureStore* textures, ShapedTextCache& cache, std::string_view text, std::uint32_t color) {
  if (!needs_shaping(text)) {
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    return;
  }
  const float p = ImGui::GetIO().DisplayFramebufferScale.x > 0 ? ImGui::GetIO().DisplayFramebufferScale.x : 1;
  const float w = std::max(ImGui::GetContentRegionAvail().x, 40.0f);
  const ShapedKey key{std::string(text), key_number(double(w) * p), key_number(14.0 * p * 10), color};
  auto it = cache.pictures.find(key);
  if (it == cache.pictures.end()) {
    if (!textures) return;
    ++cache.renders;
    auto img = vl_render::text::render_text_block(shaped_request(text, color, 14 * p, w * p));
    if (!img) return;  // nothing to draw, and nothing kept
    vl::RgbaImage pixels{img->width, img->height, std::move(img->rgba)};  // premultiplied, as drawn
    it = cache.pictures.emplace(key, textures->upload(pixels)).first;
  }
  const ui::Vec2 size{it->second.size.x / p, it->second.size.y / p};
  // Right-to-left text ends at the row's right edge.
  if (starts_right_to_left(text)) {
    const ImVec2 row = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos(ImVec2(row.x + std::max(w - size.x, 0.0f), row.y));
  }
  shaped_text_image(it->second, size, text);
}

void shaped_text_image(const ui::Texture& texture, ui::Vec2 size, std::string_view text) {
  ImGui::Image(texture.id, ImVec2(size.x, size.y));
  if (ImGui::IsItemHovered()) widgets::tooltip_text(text);
}

}  // namespace vorelle::base
