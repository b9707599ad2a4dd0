#pragma once
// The sentence every voice reads when it is previewed in a language, with the language's
// English name.

#include <span>
#include <string_view>

namespace vl_tts {

struct LanguagePreview {
  std::string_view code;  // two lower-case letters
  std::string_view name;
  std::string_view sentence;
};

// The row of a two-letter code, exactly as written (no case folding or region handling).
const LanguagePreview* preview_sentence(std::string_view code);
// Every row, English first, in the order the language choice lists them.
std::span<const LanguagePreview> preview_languages();

}  // namespace vl_tts
