/*
 * Turns chapter marks into ffmpeg's metadata text, each chapter ending where the next one starts
 * and the last at the given end.
 */
#include "vl_media/writer/chapters_metadata.h"

#include <algorithm>
#include <cmath>

#include "number_text.h"

namespace vl_media::writer {
namespace {

// A backslash goes before each character that has a meaning in this format, a newline included, so
// a title cannot start a new key or section.
std::string escaped_title(const std::string& title) {
  std::string out;
  out.reserve(title.size());
  for (char c : title) {
    if (c == '#' || c == ';' || c == '=' || c == '\\' || c == '\n') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string chapters_metadata(std::span<const ChapterMark> chapters, double end_ms) {
  std::string out = ";FFMETADATA1\n";
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    const double start = chapters[i].start_ms;
    const double next = i + 1 < chapters.size() ? chapters[i + 1].start_ms : end_ms;
    const double min_end = start + 1;
    // A chapter lasts at least 1 ms: two marks at 5000 give the first an end of 5001.
    const double end = std::isnan(min_end) ? next : std::max(next, min_end);
    out += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(round_to_i64(start)) +
           "\nEND=" + std::to_string(round_to_i64(end)) + "\ntitle=" + escaped_title(chapters[i].title) + "\n";
  }
  return out;
}

}  // namespace vl_media::writer
