#include "vl_engine/subtitles.h"

#include "saturating_count.h"
#include "vl_core/unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace vl_engine::captions {
namespace {

bool is_join_cjk(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
}

char32_t first_scalar(std::string_view text) {
  std::size_t pos = 0;
  return vl::unicode::next_scalar(text, pos);
}

// "HH:MM:SS,mmm"; hours do not wrap and may take more digits.
std::string time_text(double ms) {
  const std::uint64_t count = saturating_count(std::round(ms));  // 0 for a NaN or a time before 0
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu,%03llu", static_cast<unsigned long long>(count / 3'600'000),
                static_cast<unsigned long long>(count / 60'000 % 60), static_cast<unsigned long long>(count / 1000 % 60),
                static_cast<unsigned long long>(count % 1000));
  return buf;
}

// A cue's text for a file: a line break would end the cue early or start a bogus one.
std::string file_cue_text(const CaptionCue& cue) {
  std::string text = join_words(cue.words);
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

}  // namespace

std::string join_words(std::span<const std::string_view> words) {
  std::string text;
  for (std::string_view w : words) {
    if (!text.empty() && !(is_join_cjk(vl::unicode::last_scalar(text)) && !w.empty() && is_join_cjk(first_scalar(w)))) text += ' ';
    text += w;
  }
  return text;
}

std::vector<CaptionCue> cues(const std::vector<CaptionPage>& pages, std::span<const TimelineSegment> segments) {
  std::vector<CaptionCue> result;
  for (const CaptionPage& page : pages) {
    std::optional<CaptionCue> open;
    std::size_t open_segment = 0;
    for (const CaptionWord& word : page.words) {
      const auto start = timeline::played_at(segments, word.start_ms);
      if (!start) continue;
      const auto end = timeline::played_at(segments, std::min(word.end_ms, page.end_ms));
      const double end_ms = end ? end->output_ms : start->output_ms;
      if (open && start->segment_index == open_segment) {
        open->end_ms = std::max(open->end_ms, end_ms);
        open->words.push_back(word.text);
        continue;
      }
      if (open) result.push_back(std::move(*open));
      open = CaptionCue{start->output_ms, std::max(start->output_ms, end_ms), {word.text}};
      open_segment = start->segment_index;
    }
    if (!open) continue;
    // The page's lingering end, when it still lies on the timeline.
    const auto linger = timeline::played_at(segments, page.end_ms - 1);
    if (linger && !(linger->output_ms < open->end_ms)) {
      open->end_ms = linger->output_ms;
    }
    result.push_back(std::move(*open));
  }
  for (CaptionCue& cue : result) {
    if (cue.start_ms >= cue.end_ms) cue.end_ms = cue.start_ms + 1;
  }
  return result;
}

std::string to_srt(const std::vector<CaptionPage>& pages, std::span<const TimelineSegment> segments) {
  std::string out;
  std::size_t number = 0;
  for (const CaptionCue& cue : cues(pages, segments)) {
    out += std::to_string(++number) + "\n" + time_text(cue.start_ms) + " --> " + time_text(cue.end_ms) + "\n" +
           file_cue_text(cue) + "\n\n";
  }
  return out;
}

std::string to_vtt(const std::vector<CaptionPage>& pages, std::span<const TimelineSegment> segments) {
  auto vtt_time = [](double ms) {
    std::string t = time_text(ms);
    std::replace(t.begin(), t.end(), ',', '.');
    return t;
  };
  std::string out = "WEBVTT\n\n";
  for (const CaptionCue& cue : cues(pages, segments)) {
    out += vtt_time(cue.start_ms) + " --> " + vtt_time(cue.end_ms) + "\n" + file_cue_text(cue) + "\n\n";
  }
  return out;
}

}  // namespace vl_engine::captions
