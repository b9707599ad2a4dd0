/*
 * Supplies a fixed in-memory lexicon, so conversion tests depend on no dictionary file and know
 * each pronunciation in advance.
 */
#pragma once
// A small pronunciation dictionary for the conversion tests.

#include "vl_tts/lexicon.h"

namespace vl_tts::testing {

// Returns a new lexicon by value on each call, so tests share no state. Keys keep their case: "a"
// and "A" are separate entries, while "Next", "Board" and "Paris" are present only with a capital.
inline g2p::Lexicon small_lexicon() {
  return g2p::Lexicon({
      {"hello", "h\u0259l\u02C8O"},  // həlˈO
      {"world", "w\u02C8\u025C\u0279ld"},
      {"apple", "\u02C8\u00E6p\u0259l"},
      {"banana", "b\u0259n\u02C8\u00E6n\u0259"},
      {"to", "t\u02C8u"},
      {"the", "\u00F0\u0259"},
      {"a", "\u02C8A"},
      {"end", "\u02C8\u025Bnd"},
      {"Next", "n\u02C8\u025Bkst"},
      {"city", "s\u02C8\u026Ati"},
      {"stop", "st\u02C8\u0251p"},
      {"john", "\u02A4\u02C8\u0251n"},
      {"key", "k\u02C8i"},
      {"Board", "b\u02C8\u0254\u0279d"},
      {"rock", "\u0279\u02C8\u0251k"},
      {"roll", "\u0279\u02C8Ol"},
      {"well", "w\u02C8\u025Bl"},
      {"known", "n\u02C8On"},
      {"quick", "kw\u02C8\u026Ak"},
      {"Paris", "p\u02C8\u00E6\u0279\u026As"},
      {"seven", "s\u02C8\u025Bv\u0259n"},
      {"three", "\u03B8\u0279\u02C8i"},
      {"point", "p\u02C8\u0254\u026Ant"},
      {"one", "w\u02C8\u028Cn"},
      {"four", "f\u02C8\u0254\u0279"},
      {"fish", "f\u02C8\u026A\u0283"},
      {"jump", "\u02A4\u02C8\u028Cmp"},
      {"wait", "w\u02C8At"},
      {"quote", "kw\u02C8Ot"},
      {"dog", "d\u02C8\u0254\u0261"},
      {"ball", "b\u02C8\u0254l"},
      {"N", "\u02C8\u025Bn"},
      {"A", "\u02C8A"},
      {"S", "\u02C8\u025Bs"},
      {"B", "b\u02C8i"},
      {"H", "\u02C8A\u02A7"},
      {"T", "t\u02C8i"},
      {"M", "\u02C8\u025Bm"},
      {"L", "\u02C8\u025Bl"},
      {"Parser", "p\u02C8\u0251\u0279s\u025A"},
      {"hand", "h\u02C8\u00E6nd"},
      {"book", "b\u02C8\u028Ak"},
      {"five", "f\u02C8Iv"},
      {"\u00E9cole", "ek\u02C8\u0254l"},
  });
}

}  // namespace vl_tts::testing
