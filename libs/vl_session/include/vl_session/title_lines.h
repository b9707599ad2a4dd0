#pragma once
// The words of a title, for the title layer that reveals them one by one. Authors mark accent
// words with asterisks, around one word ("a *big* change") or several, also across lines; the
// asterisks never reach the picture.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl_session::layers {

struct TitleWord {
  std::string text;  // without asterisks; never empty
  bool accent = false;
  std::uint64_t line = 0;  // counted over every line of the text, empty ones included
  friend bool operator==(const TitleWord&, const TitleWord&) = default;
};

// Lines end at line feeds (a carriage return before one goes with it); words are runs of
// non-White_Space characters. A word starting with "*" opens an accent span, one holding "*"
// after its first character closes it (and is accented itself), a lone "*" toggles it. A span
// left open runs to the end of the text.
std::vector<TitleWord> break_title_lines(std::string_view text);

}  // namespace vl_session::layers
