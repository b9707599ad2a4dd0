#include "vl_recording/folder/merge_routines.h"

#include "vl_recording/file_names.h"
#include "vl_core/unicode.h"

#include <cmath>

namespace vl_recording::merge {


namespace {

std::uint32_t even_up(std::uint32_t n) { return n % 2 ? n + 1 : n; }

}  // namespace

std::optional<std::uint64_t> recorder_channel(const vl_json::Value& entry) {
  const vl_json::Value* id = entry.find("id");
  if (!id || !id->is_string()) return std::nullopt;
  return channel_of(id->as_string());
}

std::optional<Rect> positive_rect(const vl_json::Value& value) {
  auto r = vl_json::read_record<Rect>(value);
  if (!r || !(r->width > 0) || !(r->height > 0)) return std::nullopt;
  return *r;
}

std::optional<std::string> cursor_images_folder(const vl_json::Value& document) {
  const vl_json::Value* recorders = document.find("recorders");
  if (!recorders || !recorders->is_array()) return std::nullopt;
  for (const vl_json::Value& entry : recorders->as_array()) {
    const vl_json::Value* type = entry.find("type");
    if (!type || !type->is_string() || type->as_string() != "cursor") continue;
    const vl_json::Value* folder = entry.find("cursorImagesFolder");
    if (folder && folder->is_string()) return std::string(folder->as_string());
    return std::nullopt;
  }
  return std::nullopt;
}

JoinLayout join_layout(const RecordingSummary& a, const RecordingSummary& b, const ContentRect& a_content,
                       const ContentRect& b_content) {
  const double aw = a.width, ah = a.height, bw = b.width, bh = b.height;
  const std::pair<double, double> a_bounds_per_pixel{a.bounds_size.first / aw, a.bounds_size.second / ah};
  if (a.parts.empty() && std::fabs((aw / ah) / (bw / bh) - 1) <= 0.01 && a_content == b_content) {
    JoinLayout same{std::nullopt, even_up(a.width), even_up(a.height), {}, a_bounds_per_pixel};
    same.first = {double(same.canvas_width), double(same.canvas_height)};
    return same;
  }
  const std::uint32_t uw_px = even_up(std::max(a.width, b.width));
  const std::uint32_t uh_px = even_up(std::max(a.height, b.height));
  const double uw = uw_px, uh = uh_px;
  std::vector<Part> parts = a.parts.empty() ? std::vector<Part>{Part{0, Rect{0, 0, 1, 1}}} : a.parts;
  const auto [ax, ay] = a_content.origin;
  const auto [asx, asy] = a_content.size;
  for (Part& p : parts) {
    const Rect r = p.rect01;
    p.rect01 = {(ax * r.width + r.x) * aw / uw, (ay * r.height + r.y) * ah / uh, r.width * asx * aw / uw,
                r.height * asy * ah / uh};
  }
  const auto [cx, cy] = b_content.origin;
  const auto [dx, dy] = b_content.size;
  parts.push_back(Part{a.duration_ms, Rect{cx * bw / uw, cy * bh / uh, dx * bw / uw, dy * bh / uh}});
  return {std::move(parts), uw_px, uh_px, {bw, bh}, a_bounds_per_pixel};
}

}  // namespace vl_recording::merge

namespace vl_recording::import {

void extend_session_end(vl_json::Value& session, double ms) {
  if (!session.is_object()) return;
  for (const char* key : {"durationMs", "processTimeEndMs", "unixEndMs"}) {
    vl_json::Value* v = session.as_object().get(key);
    if (v && v->is_number()) *v = vl_json::Value(v->as_double() + ms);  // null when not finite
  }
}

}  // namespace vl_recording::import

namespace vl_recording::append {


namespace {
bool number_below(const vl_json::Value* v, double ms) { return v && v->is_number() && v->as_double() < ms; }
}  // namespace

void markers_before(std::vector<vl_json::Value>& markers, double ms) {
  std::erase_if(markers, [&](const vl_json::Value& m) { return !(m.is_object() && number_below(m.find("startMs"), ms)); });
}

std::vector<vl_json::Value> entries_before(std::vector<vl_json::Value> entries, double ms) {
  std::erase_if(entries, [&](const vl_json::Value& e) {
    return !(e.is_array() && !e.as_array().empty() && number_below(&e.as_array().front(), ms));
  });
  return entries;
}

std::string_view playlist_stem(std::string_view name) {
  while (name.ends_with(".m3u8")) name.remove_suffix(5);
  return name;
}

std::string command_error_text(CommandOutput output) {
  const std::string text = vl::unicode::to_valid_utf8(output.stderr_bytes);
  return std::string(vl::unicode::trim(text));
}

}  // namespace vl_recording::append
