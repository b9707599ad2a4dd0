/*
 * The calculations and small metadata edits behind joining, importing and appending recordings.
 * The central one is join_layout, which decides on the canvas for two screens and where each lies
 * on it; the merge of input events later uses its sizes to move pointer positions. The rest pick
 * channel numbers, check or read metadata values, and cut lists at a time.
 */
#include "vl_recording/folder/merge_routines.h"

#include "vl_recording/file_names.h"
#include "vl_core/even_size.h"
#include "vl_core/unicode.h"

#include <algorithm>
#include <cmath>

namespace vl_recording::merge {

std::optional<std::uint64_t> recorder_channel(const vl_json::Value& entry) {
  const vl_json::Value* id = entry.find("id");
  if (!id || !id->is_string()) return std::nullopt;
  return channel_of(id->as_string());
}

std::uint64_t next_channel(const vl_json::Value& metadata) {
  std::optional<std::uint64_t> highest;
  const vl_json::Value* recorders = metadata.find("recorders");
  if (recorders && recorders->is_array()) {
    for (const vl_json::Value& entry : recorders->as_array()) {
      if (auto channel = recorder_channel(entry)) highest = std::max(highest.value_or(0), *channel);
    }
  }
  // Channels 0 and 4 give 5. With no readable channel at all the answer is 2, whereas a lone
  // channel 0 gives 1, which is why `highest` is optional rather than starting at 0.
  return highest ? *highest + 1 : 2;
}

vl::Result<void, RecordingError> check_configuration_object(const vl_json::Value& recorder) {
  const vl_json::Value* config = recorder.find("configuration");
  // A missing or null configuration passes as well as an object; only another kind of value is
  // refused.
  if (!config || config->is_object() || config->is_null()) return {};
  return vl::Err(RecordingError::invalid_config("the screen recorder's configuration is not an object"));
}

std::optional<Rect> positive_rect(const vl_json::Value& value) {
  auto r = vl_json::read_record<Rect>(value);
  // Written as a negated comparison so that a size that is not a number is refused too.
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
    if (folder && folder->is_string() && is_single_name(folder->as_string())) return std::string(folder->as_string());
    // The first cursor entry decides: when its folder name is unusable, later cursor entries are
    // not tried.
    return std::nullopt;
  }
  return std::nullopt;
}

// Gives one of two layouts. Screens with nearly the same shape, the same crop and no parts in the
// first share a plain canvas of the first's size. Otherwise the canvas takes the larger width and
// the larger height, and parts say which area of it shows from which time.
JoinLayout join_layout(const JoinScreen& first, const JoinScreen& second, const Rect& first_crop,
                       const Rect& second_crop) {
  const double w1 = first.width, h1 = first.height, w2 = second.width, h2 = second.height;
  // Taken from the first screen, whose coordinates the joined recording keeps: 1440 points across
  // 2880 pixels give 0.5.
  const std::pair<double, double> points_per_pixel{first.screen_rect.width / w1, first.screen_rect.height / h1};
  // A ratio that is not a number fails the comparison: such screens are never plain.
  if (first.parts.empty() && std::fabs((w1 / h1) / (w2 / h2) - 1) <= 0.01 && first_crop == second_crop) {
    const std::uint32_t width = vl::even_up(first.width), height = vl::even_up(first.height);
    // No parts are needed here. The second screen counts as filling the whole canvas, whatever its
    // own pixel size.
    return {std::nullopt, width, height, {0, 0}, {double(width), double(height)}, points_per_pixel};
  }
  const std::uint32_t width = vl::even_up(std::max(first.width, second.width));
  const std::uint32_t height = vl::even_up(std::max(first.height, second.height));
  const double fw = width, fh = height;
  // A first recording without parts is treated as one part from time 0 that covers its whole
  // frame.
  std::vector<Part> parts = first.parts.empty() ? std::vector<Part>{Part{0, Rect{0, 0, 1, 1}}} : first.parts;
  const Rect& c = first_crop;
  for (Part& p : parts) {
    const Rect r = p.rect01;
    // The crop is applied inside the part, then the result is rescaled from fractions of the first
    // frame to fractions of the canvas. A full part with a full crop, 1000 pixels wide on a canvas
    // of 2000, gets width 0.5.
    p.rect01 = {(r.x + c.x * r.width) * w1 / fw, (r.y + c.y * r.height) * h1 / fh, c.width * r.width * w1 / fw,
                c.height * r.height * h1 / fh};
  }
  const Rect& d = second_crop;
  // The second's part begins when the first's video ends, and its frame sits unscaled at the top
  // left of the canvas.
  parts.push_back(Part{first.duration_ms, Rect{d.x * w2 / fw, d.y * h2 / fh, d.width * w2 / fw, d.height * h2 / fh}});
  return {std::move(parts), width, height, {0, 0}, {w2, h2}, points_per_pixel};
}

}  // namespace vl_recording::merge

namespace vl_recording::import {

// Moves only the end times and the duration, by the same amount; a key that is absent or not a
// number stays as it is.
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

// The limit is exclusive: with 2000, a marker at 1999 stays and one at 2000 goes, as does one
// without a numeric startMs.
void markers_before(std::vector<vl_json::Value>& markers, double ms) {
  std::erase_if(markers, [&](const vl_json::Value& m) { return !(m.is_object() && number_below(m.find("startMs"), ms)); });
}

// An entry is an array whose first element is its time, so [1500, 7] is kept for a limit of 2000.
// Empty arrays and other values are dropped.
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
  // The program may print any bytes, so they are made valid UTF-8 before trimming.
  const std::string text = vl::unicode::to_valid_utf8(output.stderr_bytes);
  return std::string(vl::unicode::trim(text));
}

}  // namespace vl_recording::append
