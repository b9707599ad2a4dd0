#pragma once
// The words a new story project starts with, one set per story template: placeholders in the
// shape its description tells (a hook, three beats, an end card) for the user to write over.

#include <array>
#include <string_view>

namespace vl_companion {

struct StoryWords {
  std::string_view hook;                  // "\n" breaks lines
  std::array<std::string_view, 3> beats;  // one headline per beat
  std::string_view end_title;
  std::string_view end_line;  // under the end card's title
};

// The words of the story template `id` (one of the table's ids; any other gets the first's).
const StoryWords& story_words(std::string_view id);

}  // namespace vl_companion
