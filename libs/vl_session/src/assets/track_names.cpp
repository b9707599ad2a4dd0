/*
 * Reduces an audio file name to a key for comparing tracks and to a title that keeps the letter
 * case. Both drop the folder, the ending and a trailing id; the title takes its length from the
 * key.
 */
#include "vl_session/assets/track_names.h"

#include "vl_core/unicode.h"

#include <algorithm>

namespace vl_session::assets {
namespace {

std::string_view file_stem(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  // The folder goes first, so a dot in a folder name is not taken for the ending: "v1.2/song"
  // gives "song".
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? file : file.substr(0, dot);
}

bool is_track_id(std::string_view s) {
  if (s.size() < 6 || s.size() > 12) return false;
  // At least one capital or digit is required, so the lower-case word in "night-melody" is kept
  // while "night-aB3dE9" loses its tail.
  bool marked = false;
  for (char c : s) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool digit = c >= '0' && c <= '9';
    if (!upper && !digit && !(c >= 'a' && c <= 'z') && c != '_') return false;
    marked = marked || upper || digit;
  }
  return marked;
}

std::string_view without_track_id(std::string_view stem) {
  const std::size_t dash = stem.rfind('-');
  if (dash == std::string_view::npos || !is_track_id(stem.substr(dash + 1))) return stem;
  return stem.substr(0, dash);
}

// The hyphens and the en dash that people and tools type in place of "-".
std::string fold_dashes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t start = pos;
    const char32_t c = vl::unicode::next_scalar(s, pos);
    if (c == U'\u2010' || c == U'\u2011' || c == U'\u2013') {
      out += '-';
    } else {
      out.append(s.substr(start, pos - start));
    }
  }
  return out;
}

}  // namespace

std::string track_id_of_file(std::string_view name) {
  // The id is removed before lower-casing because is_track_id needs the capitals.
  return vl::unicode::to_lower(fold_dashes(without_track_id(file_stem(name))));
}

std::string track_title_of_file(std::string_view name) {
  const std::string folded = fold_dashes(file_stem(name));
  // The key is the start of the stem in lower case, so its length marks where the title ends:
  // "Calm-Day-aB3dE9.mp3" has the key "calm-day", and 8 scalars give "Calm-Day". This relies on
  // to_lower keeping the scalar count.
  const std::size_t n = vl::unicode::scalar_count(track_id_of_file(name));
  return std::string(vl::unicode::take_scalars(folded, n));
}

}  // namespace vl_session::assets
