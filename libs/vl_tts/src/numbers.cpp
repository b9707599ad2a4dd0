/*
 * Turns number tokens into English words. number_token_words splits a token into a numeric prefix
 * and a suffix, reads the prefix through number_words as a time, decimal, year or cardinal, and
 * then lets the suffix add a word or reshape the last one. Digits that do not fit 64 bits are read
 * out one by one.
 */
#include "vl_tts/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace vl_tts::g2p {
namespace {

constexpr std::array<std::string_view, 20> kUnits = {
    "zero", "one",     "two",     "three",    "four",     "five",    "six",
    "seven", "eight",  "nine",    "ten",      "eleven",   "twelve",  "thirteen",
    "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::array<std::string_view, 10> kTens = {
    "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

struct Scale {
  std::uint64_t value;
  std::string_view word;
};
// The order must stay largest first, because cardinal_words takes the first scale that is not
// above its number.
constexpr Scale kScales[] = {{1'000'000'000'000ULL, "trillion"},
                             {1'000'000'000ULL, "billion"},
                             {1'000'000ULL, "million"},
                             {1'000ULL, "thousand"},
                             {100ULL, "hundred"}};

constexpr std::pair<std::string_view, std::string_view> kIrregularOrdinals[] = {
    {"one", "first"}, {"two", "second"}, {"three", "third"}, {"five", "fifth"},
    {"eight", "eighth"}, {"nine", "ninth"}, {"twelve", "twelfth"}};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void append(Words& to, Words from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// One units word per ASCII digit; every other character is skipped.
Words digit_words(std::string_view s) {
  Words out;
  for (char c : s)
    if (is_digit(c)) out.emplace_back(kUnits[static_cast<unsigned>(c - '0')]);
  return out;
}

// Accepts one leading plus and then digits only. Empty text and values above the 64-bit range give
// nullopt, which number_words answers by spelling the digits.
std::optional<std::uint64_t> parse_u64(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || !std::all_of(s.begin(), s.end(), is_digit)) return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return v;
}

bool ends_with(std::string_view s, char c) { return !s.empty() && s.back() == c; }

std::string plural(std::string w) {
  if (ends_with(w, 'y')) {
    w.pop_back();
    return w + "ies";
  }
  return w + "s";
}

// Only the part after the last hyphen changes, so "twenty-one" becomes "twenty-first" and "twenty"
// becomes "twentieth".
std::string ordinal(const std::string& w) {
  auto dash = w.rfind('-');
  std::string head = dash == std::string::npos ? "" : w.substr(0, dash);
  std::string tail = dash == std::string::npos ? w : w.substr(dash + 1);
  auto irregular = std::find_if(std::begin(kIrregularOrdinals), std::end(kIrregularOrdinals),
                                [&](const auto& p) { return p.first == tail; });
  if (irregular != std::end(kIrregularOrdinals)) {
    tail = irregular->second;
  } else if (ends_with(tail, 'y')) {
    tail.pop_back();
    tail += "ieth";
  } else {
    tail += "th";
  }
  return dash == std::string::npos ? tail : head + "-" + tail;
}

}  // namespace

// Needs n below 100, since the tens digit indexes a table of ten; 42 gives "forty-two" as one
// word.
std::string two_digit_words(unsigned n) {
  if (n < 20) return std::string(kUnits[n]);
  std::string out(kTens[n / 10]);
  if (n % 10 != 0) out.append("-").append(kUnits[n % 10]);
  return out;
}

// Recurses on both sides of the largest fitting scale: 1234 gives "one", "thousand", then 234
// gives "two", "hundred", "thirty-four". A zero remainder adds nothing, so 3000 does not end in
// "zero".
Words cardinal_words(std::uint64_t n) {
  if (n <= 99) return {two_digit_words(static_cast<unsigned>(n))};
  // Here n is at least 100, so the search always finds a scale and the dereference is valid.
  const Scale& scale = *std::find_if(std::begin(kScales), std::end(kScales),
                                     [&](const Scale& s) { return s.value <= n; });
  Words out = cardinal_words(n / scale.value);
  out.emplace_back(scale.word);
  if (n % scale.value != 0) append(out, cardinal_words(n % scale.value));
  return out;
}

Words number_words(std::string_view s) {
  // Splits at the first point and spells the fraction digit by digit: "3.14" gives "three",
  // "point", "one", "four". An empty whole part gives no words, so ".5" starts with "point".
  if (auto point = s.find('.'); point != std::string_view::npos) {
    Words out = number_words(s.substr(0, point));
    out.emplace_back("point");
    append(out, digit_words(s.substr(point + 1)));
    return out;
  }
  auto value = parse_u64(s);
  if (!value) return digit_words(s);
  const std::uint64_t v = *value;
  // Four-character numbers from 1100 to 2099 read as years in two halves, except 2000 to 2009:
  // 1905 gives "nineteen", "oh", "five", while 2005 stays "two", "thousand", "five".
  const bool year = s.size() == 4 && v >= 1100 && v <= 2099 && !(v >= 2000 && v <= 2009);
  if (!year) return cardinal_words(v);
  Words out = {two_digit_words(static_cast<unsigned>(v / 100))};
  const auto rest = static_cast<unsigned>(v % 100);
  if (rest == 0) {
    out.emplace_back("hundred");
  } else {
    if (rest < 10) out.emplace_back("oh");
    out.push_back(two_digit_words(rest));
  }
  return out;
}

Words number_token_words(std::string_view token) {
  const auto prefix_len = std::find_if(token.begin(), token.end(), [](char c) {
                            return !(is_digit(c) || c == ',' || c == '.' || c == ':');
                          }) - token.begin();
  const std::string_view prefix = token.substr(0, static_cast<std::size_t>(prefix_len));
  const std::string_view suffix = token.substr(static_cast<std::size_t>(prefix_len));

  Words words;
  if (auto colon = prefix.find(':'); colon != std::string_view::npos) {
    const std::string_view minutes = prefix.substr(colon + 1);
    words = number_words(prefix.substr(0, colon));
    // This also holds for empty minutes, so "5:" reads like "5:00", and front() below has a
    // character to read.
    if (std::all_of(minutes.begin(), minutes.end(), [](char c) { return c == '0'; })) {
      words.emplace_back("o'clock");
    } else {
      // The leading zero is lost when the minutes are parsed, so it is spoken here: "7:05" gives
      // "seven", "oh", "five".
      if (minutes.front() == '0') words.emplace_back("oh");
      append(words, number_words(minutes));
    }
  } else {
    std::string digits(prefix);
    std::erase(digits, ',');
    words = number_words(digits);
  }

  if (suffix.empty()) return words;
  if (suffix == "%") {
    words.emplace_back("percent");
  } else if (suffix == "x" || suffix == "\u00D7") {
    words.emplace_back("times");
  } else if (suffix == "s") {
    // The words are empty when the prefix holds no digits, and back() must not be called then.
    if (!words.empty()) words.back() = plural(std::move(words.back()));
  } else if (suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th") {
    if (!words.empty()) words.back() = ordinal(words.back());
  } else {
    words.emplace_back(suffix);
  }
  return words;
}

}  // namespace vl_tts::g2p
