/*
 * Turns recognizer segments into transcript items: the text is repaired and trimmed, segments with
 * nothing to show are left out, times are scaled, and items that describe a sound are given a type
 * of their own.
 */
#include "vl_transcribe/transcript_items.h"

#include "vl_core/unicode.h"

#include <algorithm>

namespace vl_transcribe {
namespace {

constexpr std::string_view blank_audio = "[BLANK_AUDIO]";
constexpr std::string_view sound_label = "sound-label";

bool wrapped(std::string_view t, char open, char close) {
  return t.size() >= 2 && t.front() == open && t.back() == close;
}

}  // namespace

bool is_sound_label(std::string_view text) {
  const auto t = vl::unicode::trim(text);
  if (t.empty()) return false;
  // One character cannot be both an opening and a closing bracket, so only the star needs the
  // length check in wrapped().
  return (t.front() == '(' && t.back() == ')') || (t.front() == '[' && t.back() == ']') || wrapped(t, '*', '*');
}

std::vector<vl_project::TranscriptItem> transcript_items(const std::vector<RecognizedSegment>& segments) {
  std::vector<vl_project::TranscriptItem> items;
  for (const auto& seg : segments) {
    if (!seg.text) continue;
    const std::string valid = vl::unicode::to_valid_utf8(*seg.text);
    // This is a view into `valid`, which has to live until item.text has made its copy.
    const auto text = vl::unicode::trim(valid);
    if (text.empty() || text == blank_audio) continue;
    vl_project::TranscriptItem item;
    // Counts kept items, not segments, so the indexes have no gaps: when the second of three
    // segments is dropped, the third gets index 1.
    item.index = std::uint32_t(items.size());
    // Times t0 = 12 and t1 = 8 give 120 for both start and end.
    item.start_ms = double(seg.t0) * 10;
    item.end_ms = double(std::max(seg.t0, seg.t1)) * 10;
    item.text = std::string(text);
    if (is_sound_label(text)) item.type = std::string(sound_label);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace vl_transcribe
