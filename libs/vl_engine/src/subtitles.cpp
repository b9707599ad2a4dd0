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

struct Replacement {
  std::string_view from;
  std::string_view to;
};

// WebVTT's own escapes; with ">" escaped no "-->" can appear in a cue.
constexpr Replacement kVttEscapes[] = {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}};
// SubRip has no escapes: readers take "<...>" for markup and a "-->" line for a timing line. An
// invisible word joiner (U+2060) after "<" and inside "-->" keeps the text as it looks.
constexpr Replacement kSrtEscapes[] = {{"<", "<\u2060"}, {"-->", "--\u2060>"}};

// A cue's text for a file: its lines, trimmed and blank ones dropped, joined by spaces, since a line break
// could end the cue early (an empty line) or start a bogus one. Then the format's escapes, each
// applied once at every place it matches, the earliest and then longest match first.
std::string file_cue_text(const CaptionCue& cue, std::span<const Replacement> escapes) {
  const std::string words = join_words(cue.words);
  std::string line;
  for (std::size_t start = 0; start <= words.size();) {
    const std::size_t end = std::min(words.find_first_of("\r\n", start), words.size());
    std::string_view part = std::string_view(words).substr(start, end - start);
    const std::size_t first = part.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      part = part.substr(first, part.find_last_not_of(" \t") + 1 - first);
      if (!line.empty()) line += ' ';
      line += part;
    }
    start = end + 1;
  }
  std::string text;
  for (std::size_t i = 0; i < line.size();) {
    const Replacement* hit = nullptr;
    for (const Replacement& r : escapes)
      if (std::string_view(line).substr(i).starts_with(r.from) && (!hit || r.from.size() > hit->from.size())) hit = &r;
    if (hit) {
      text += hit->to;
      i += hit->from.size();
    } else {
      text += line[i++];
    }
  }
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
           file_cue_text(cue, kSrtEscapes) + "\n\n";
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
    out += vtt_time(cue.start_ms) + " --> " + vtt_time(cue.end_ms) + "\n" + file_cue_text(cue, kVttEscapes) + "\n\n";
  }
  return out;
}

}  // namespace vl_engine::captions
