/*
 * Turns an English sentence into a phoneme string plus the span each written word takes up in it.
 * phonemize() runs the steps in order: split into tokens, look up each spoken word, reduce "a",
 * "to" and "the", then join and count. Lookup falls back from the whole word to spelled acronyms,
 * known endings, split compounds and at last single letters. What still has no phonemes is left
 * out without an error. The functions keep no state of their own and share just the lexicon passed
 * in.
 */
#include "vl_tts/g2p.h"

#include <algorithm>

#include "char_classes.h"
#include "utf32.h"
#include "vl_core/unicode.h"
#include "vl_tts/numbers.h"

namespace vl_tts::g2p {
namespace {

constexpr std::u32string_view kStressMarks = U"\u02C8\u02CC";
constexpr std::u32string_view kVowelStarts =
    U"AIOQWYaiu\u00E6\u0251\u0252\u0254\u0259\u025B\u025C\u026A\u028A\u028C\u1D7B";
constexpr std::u32string_view kKeptPunctuation = U".,!?;:\u2014\u2026";
constexpr char32_t kEmDash = U'\u2014';
constexpr char32_t kEllipsis = U'\u2026';

bool in(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// The punctuation flag tells which of the other two fields is set. A word token is never empty,
// which to_entries() relies on when it reads the first byte.
struct Token {
  bool punctuation = false;
  char32_t mark = 0;  // punctuation
  std::string word;   // word
};

// Words keep digits' inner ',', '.', ':', word-inner apostrophes and hyphens, and '%' or '×'
// after a digit; kept punctuation becomes its own token; everything else separates and vanishes.
std::vector<Token> tokenize(std::string_view text) {
  const std::u32string chars = to_chars(text);
  std::vector<Token> tokens;
  std::u32string current;
  auto end_word = [&] {
    if (!current.empty()) tokens.push_back({false, 0, chars_to_string(current)});
    current.clear();
  };
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    const bool has_prev = !current.empty();
    // The previous character comes from the word being built, not from the text, so it is 0 right
    // after a separator.
    const char32_t p = has_prev ? current.back() : 0;
    const bool has_next = i + 1 < chars.size();
    const char32_t n = has_next ? chars[i + 1] : 0;
    bool joins = false;
    if (chars::is_alphanumeric(c)) {
      joins = true;
    } else if (c == U',' || c == U'.' || c == U':') {
      // "1,250" and "12:30" stay whole, while the comma in "1, 2" ends the word because a space
      // follows.
      joins = has_prev && chars::is_ascii_digit(p) && has_next && chars::is_ascii_digit(n);
    } else if (c == U'\'' || c == U'\u2019' || c == U'-') {
      // "don't" and "well-known" stay whole; the closing apostrophe of "dogs'" has no letter after
      // it and is dropped.
      joins = has_prev && has_next && chars::is_alphanumeric(n);
    } else if (c == U'%' || c == U'\u00D7') {
      joins = has_prev && chars::is_ascii_digit(p);
    }
    if (joins) {
      current.push_back(c);
      continue;
    }
    end_word();
    // A hyphen that joins nothing, as in "yes - no", counts as a dash.
    if (c == U'-') {
      tokens.push_back({true, kEmDash, {}});
    } else if (in(kKeptPunctuation, c)) {
      // end_word() has already run, so the last token is punctuation just when no word came in
      // between. "..." therefore shrinks to one full stop, while "?." keeps both marks.
      const bool after_stop = !tokens.empty() && tokens.back().punctuation &&
                              (tokens.back().mark == U'.' || tokens.back().mark == kEllipsis);
      if (!(c == U'.' && after_stop)) tokens.push_back({true, c, {}});
    }
    // brackets, quotes, white space and every other symbol are dropped
  }
  end_word();
  return tokens;
}

// One token can give several entries, as when a number is read as several words. An empty text
// marks a continuation, and phonemize() uses that to stretch the word's span.
struct Entry {
  bool punctuation = false;
  char32_t mark = 0;
  std::string text;  // the token as written, on the first entry of a token only
  std::string phonemes;
  std::string word;  // the spoken word it was made from
};

std::vector<Entry> to_entries(const Lexicon& lexicon, const std::vector<Token>& tokens) {
  std::vector<Entry> entries;
  for (const Token& token : tokens) {
    if (token.punctuation) {
      // Adds the mark to the written word before it, stepping back over continuation entries to
      // the one that carries the text. It stops at earlier punctuation, so "wait?!" is shown as
      // "wait?" though both marks become entries.
      for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->punctuation) break;
        if (it->text.empty()) continue;
        vl::unicode::append_utf8(it->text, token.mark);
        break;
      }
      entries.push_back({true, token.mark, {}, {}, {}});
      continue;
    }
    // Only a leading ASCII digit selects the number reader: "3rd" goes there, "b2b" is looked up
    // as a word.
    const bool number = token.word[0] >= '0' && token.word[0] <= '9';
    const Words spoken =
        number ? number_token_words(vl::unicode::to_lower(token.word)) : Words{token.word};
    const std::size_t first = entries.size();
    for (const std::string& w : spoken) {
      std::string phonemes = pronounce_word(lexicon, w);
      if (!phonemes.empty()) entries.push_back({false, 0, {}, std::move(phonemes), w});
    }
    // The text goes on the first entry that has phonemes. A token without any leaves no entry and
    // so no word.
    if (entries.size() > first) entries[first].text = token.word;
  }
  return entries;
}

// "a", "to" and "the" take their reduced forms, chosen by the next word's first sound.
void reduce_function_words(std::vector<Entry>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].punctuation) continue;
    // Tests the spoken word because the text may already carry a mark, as in "to,".
    const std::string word = vl::unicode::to_lower(entries[i].word);
    if (word != "a" && word != "to" && word != "the") continue;
    // Stays false when no word follows, so a final "to" or "the" gets the form used before
    // consonants.
    bool vowel = false;
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      if (entries[j].punctuation) continue;
      const std::u32string next = to_chars(entries[j].phonemes);
      auto sound = std::find_if(next.begin(), next.end(), [](char32_t c) { return !in(kStressMarks, c); });
      vowel = sound != next.end() && in(kVowelStarts, *sound);
      break;
    }
    if (word == "a") entries[i].phonemes = "\u0250";
    if (word == "to") entries[i].phonemes = vowel ? "t\u028A" : "t\u0259";
    if (word == "the") entries[i].phonemes = vowel ? "\u00F0i" : "\u00F0\u0259";
  }
}

std::string lower_with_plain_apostrophes(std::string_view word) {
  std::string s = vl::unicode::to_lower(word);
  // The curly apostrophe takes three bytes in UTF-8, hence the 3. The replacement contains none,
  // so the loop ends.
  for (std::size_t at; (at = s.find("\u2019")) != std::string::npos;) s.replace(at, 3, "'");
  return s;
}

bool ends_with(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A stem whose last two characters are one doubled ASCII letter, as in "stopp" for "stopped".
bool doubled_ascii_end(std::string_view t) {
  // The ASCII test lets the caller drop one byte without cutting a UTF-8 character in two.
  return t.size() >= 3 && static_cast<unsigned char>(t.back()) < 0x80 && t.back() == t[t.size() - 2];
}

// The stem t, then t + "e", then t with a doubled last letter undone.
std::optional<std::string> get_stem_forms(const Lexicon& lexicon, std::string_view t) {
  // The first hit wins: "walked" is found as "walk", "making" needs "mak" plus "e", and "stopped"
  // reaches "stop" last.
  if (auto hit = lexicon.get(t)) return hit;
  if (auto hit = lexicon.get(std::string(t) + "e")) return hit;
  if (doubled_ascii_end(t)) return lexicon.get(t.substr(0, t.size() - 1));
  return std::nullopt;
}

char32_t last_char(std::string_view phonemes) {
  const std::u32string chars = to_chars(phonemes);
  return chars.empty() ? 0 : chars.back();
}

// Cuts before an upper-case letter that follows a lower-case one, or that ends a run of
// capitals before a lower-case letter: "keyBoard" -> key|Board, "HTMLParser" -> HTML|Parser.
std::vector<std::string> case_split(std::string_view word) {
  const std::u32string chars = to_chars(word);
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  for (std::size_t i = 1; i < chars.size(); ++i) {
    if (!chars::is_uppercase(chars[i])) continue;
    const char32_t b = chars[i - 1];
    const bool next_lower = i + 1 < chars.size() && chars::is_lowercase(chars[i + 1]);
    if (chars::is_lowercase(b) || (chars::is_uppercase(b) && next_lower)) {
      pieces.push_back(chars_to_string(std::u32string_view(chars).substr(begin, i - begin)));
      begin = i;
    }
  }
  // The rest is always added, so a word without a cut gives one piece; lookup_word() takes two or
  // more as a real split.
  pieces.push_back(chars_to_string(std::u32string_view(chars).substr(begin)));
  return pieces;
}

bool is_short_acronym(std::string_view word) {
  return word.size() >= 2 && word.size() <= 5 &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

std::string add_s_ending(std::string_view phonemes) {
  const char32_t last = last_char(phonemes);
  std::string out(phonemes);
  if (last != 0 && in(U"sz\u0283\u0292\u02A7\u02A4", last)) return out + "\u1D7Bz";
  if (last != 0 && in(U"ptkf\u03B8", last)) return out + "s";
  return out + "z";
}

std::string add_ed_ending(std::string_view phonemes) {
  const char32_t last = last_char(phonemes);
  std::string out(phonemes);
  if (last != 0 && in(U"td", last)) return out + "\u1D7Bd";
  if (last != 0 && in(U"pkf\u03B8\u0283s\u02A7", last)) return out + "t";
  return out + "d";
}

// Strips one ending, looks up what is left and adds the ending's sound. Endings are tried in a
// fixed order, and apart from the possessive a miss falls through to the next test. The length
// checks keep short words whole: "sing" is not taken for "s" plus "ing".
std::optional<std::string> lookup_stem(const Lexicon& lexicon, std::string_view word) {
  const std::string s = lower_with_plain_apostrophes(word);
  const std::string_view v = s;
  const std::size_t L = s.size();
  if (L < 2) return std::nullopt;
  if (ends_with(v, "'s")) {
    auto hit = lexicon.get(v.substr(0, L - 2));
    if (!hit) return std::nullopt;  // a possessive never falls through to the other endings
    return add_s_ending(*hit);
  }
  // "cities" becomes "cit" plus "y". "ties" is too short for this and is found as "tie" by the
  // next test.
  if (ends_with(v, "ies") && L - 3 >= 2) {
    if (auto hit = lexicon.get(std::string(v.substr(0, L - 3)) + "y")) return add_s_ending(*hit);
  }
  // A double s is no plural, so "glass" is left alone. "boxes" is tried as "boxe" first, then as
  // "box".
  if (L >= 3 && v.back() == 's' && v[L - 2] != 's') {
    auto hit = lexicon.get(v.substr(0, L - 1));
    if (!hit && v[L - 2] == 'e') hit = lexicon.get(v.substr(0, L - 2));
    if (hit) return add_s_ending(*hit);
  }
  if (L >= 4 && ends_with(v, "ed")) {
    if (auto hit = get_stem_forms(lexicon, v.substr(0, L - 2))) return add_ed_ending(*hit);
    // Undoes the change of y to i, so "carried" can be found as "carry".
    if (v[L - 3] == 'i') {
      if (auto hit = lexicon.get(std::string(v.substr(0, L - 3)) + "y")) return add_ed_ending(*hit);
    }
  }
  if (ends_with(v, "ing") && L - 3 >= 2) {
    if (auto hit = get_stem_forms(lexicon, v.substr(0, L - 3))) return *hit + "\u026A\u014B";
  }
  if (L >= 5 && ends_with(v, "ly")) {
    if (auto hit = lexicon.get(v.substr(0, L - 2))) return *hit + "li";
  }
  return std::nullopt;
}

// All or nothing: one character without an entry fails the whole word. A word with no letters or
// digits gives an empty string instead, which pronounce_word() tests for separately.
std::optional<std::string> spell_letters(const Lexicon& lexicon, std::string_view word) {
  std::string out;
  for (char32_t c : to_chars(word)) {
    if (!chars::is_alphanumeric(c)) continue;
    auto letter = lexicon.get_exact(vl::unicode::to_upper(char_to_string(c)));
    if (!letter) return std::nullopt;
    out += *letter;
  }
  return out;
}

std::optional<std::string> lookup_word(const Lexicon& lexicon, std::string_view word, int depth) {
  if (word.empty()) return std::nullopt;
  if (auto hit = lexicon.get(word)) return hit;
  // Returns even when spelling fails. It must come before the endings, or "GPS" could be read as a
  // stem plus s.
  if (is_short_acronym(word)) return spell_letters(lexicon, word);
  if (auto hit = lookup_stem(lexicon, word)) return hit;
  // Bounds the recursion: depths 0 and 1 may split a word, while depth 2 is limited to the direct
  // lookups above.
  if (depth >= 2) return std::nullopt;

  if (auto pieces = case_split(word); pieces.size() >= 2) {
    std::string joined;
    bool all = true;
    for (const std::string& piece : pieces) {
      auto hit = lookup_word(lexicon, piece, depth + 1);
      if (!hit) {
        all = false;
        break;
      }
      joined += *hit;
    }
    if (all) return joined;
  }

  const std::u32string lower = to_chars(vl::unicode::to_lower(word));
  const std::size_t n = lower.size();
  // Tries the longest head first and leaves at least three characters on both sides. "keyboard"
  // has 8, so k runs 5, 4, 3 and can end at "key" plus "board". Below six characters k starts at 0
  // and the loop is skipped.
  for (std::size_t k = n >= 6 ? n - 3 : 0; k >= 3; --k) {
    const std::string head = chars_to_string(std::u32string_view(lower).substr(0, k));
    auto head_phonemes = lexicon.get(head);
    // The head gets no compound split of its own; the tail does, through the recursive call.
    if (!head_phonemes) head_phonemes = lookup_stem(lexicon, head);
    if (!head_phonemes) continue;
    auto tail = lookup_word(lexicon, chars_to_string(std::u32string_view(lower).substr(k)), depth + 1);
    if (tail) return *head_phonemes + *tail;
  }
  return std::nullopt;
}

// Looks up the parts between hyphens one by one and joins them with spaces. A part that can be
// neither found nor spelled is dropped, so the result may be empty.
std::string pronounce_word(const Lexicon& lexicon, std::string_view word) {
  std::string out;
  std::size_t begin = 0;
  // The last part sets begin to size + 1, which ends the loop; "<=" still lets an empty part after
  // a final hyphen through, to be skipped.
  while (begin <= word.size()) {
    std::size_t dash = word.find('-', begin);
    if (dash == std::string_view::npos) dash = word.size();
    const std::string_view part = word.substr(begin, dash - begin);
    begin = dash + 1;
    if (part.empty()) continue;
    auto phonemes = lookup_word(lexicon, part, 0);
    if (!phonemes) phonemes = spell_letters(lexicon, part);
    if (!phonemes || phonemes->empty()) continue;
    if (!out.empty()) out += ' ';
    out += *phonemes;
  }
  return out;
}

PhonemeText phonemize(const Lexicon& lexicon, std::string_view sentence) {
  std::vector<Entry> entries = to_entries(lexicon, tokenize(sentence));
  reduce_function_words(entries);

  PhonemeText out;
  // Counts Unicode characters, not bytes, so the spans fit the UTF-32 form of the phonemes. It
  // must grow with everything appended to the string.
  std::uint64_t count = 0;
  for (const Entry& e : entries) {
    if (e.punctuation) {
      vl::unicode::append_utf8(out.phonemes, e.mark);
      ++count;
      continue;
    }
    // Punctuation follows a word directly and a space precedes the next word. After a
    // three-character word at 0 to 3, a comma takes position 3, the space 4, and the next word
    // starts at 5.
    if (count != 0) {
      out.phonemes += ' ';
      ++count;
    }
    const std::uint64_t start = count;
    out.phonemes += e.phonemes;
    count = start + vl::unicode::scalar_count(e.phonemes);
    if (!e.text.empty()) {
      out.words.push_back({e.text, start, count});
    } else if (!out.words.empty()) {
      // A continuation entry widens the span of the written word it belongs to.
      out.words.back().end = count;
    }
  }
  return out;
}

}  // namespace vl_tts::g2p
