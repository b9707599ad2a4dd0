/*
 * Checks the BPE tokenizer on small vocabularies written inline: the byte-to-character map, the
 * cuts of the pre-tokenizer, merge order, added tokens and load errors. Tests build their own
 * `Tokenizer` from JSON text and share no state. Expected encodings end with the `<|endoftext|>`
 * id twice, even for empty text.
 */
#include "vl_tts/bpe.h"

#include <gtest/gtest.h>

namespace vl_tts::bpe {
namespace {

using Ids = std::vector<std::int64_t>;

// A byte-level vocabulary of a few letters ("Ġ" is the space byte) with merges up to "hello"
// and " world".
constexpr const char* kTokenizer = R"({
  "added_tokens": [
    {"id": 100, "content": "<|endoftext|>"},
    {"id": 101, "content": "[x]"},
    {"id": 102, "content": "[x]y"},
    {"id": 103, "content": ""},
    {"id": "104", "content": "[bad]"},
    {"id": 105}
  ],
  "model": {
    "vocab": {"h": 0, "e": 1, "l": 2, "o": 3, "\u0120": 4, "w": 5, "r": 6, "d": 7, "he": 8,
              "ll": 9, "hell": 10, "hello": 11, "\u0120world": 12, "\u0120w": 13, "\u0120wo": 14,
              "\u0120wor": 15, "\u0120worl": 16, "'": 17, "s": 18, "'s": 19, "x": 2.5,
              "big": 18446744073709551615},
    "merges": ["h e", "l l", ["he", "ll"], "hell o", "\u0120 w", "\u0120w o", "\u0120wo r",
               "\u0120wor l", "\u0120worl d", "nospace", 7, ["only"], "' s"]
  }
})";

Tokenizer load(std::string_view text = kTokenizer) {
  auto t = Tokenizer::load(text);
  EXPECT_TRUE(t) << (t ? "" : t.error().text());
  return std::move(*t);
}

// Printable bytes stand for themselves; the others take characters from U+0100 up, in byte order.
// Bytes 0 to 32 use the first 33, so 127 comes next at U+0121, and 173 is the last of them at
// U+0143.
TEST(Bpe, ByteCharacters) {
  const Tokenizer t = load();
  EXPECT_EQ(t.byte_char('a'), "a");
  EXPECT_EQ(t.byte_char(0), "\u0100");
  EXPECT_EQ(t.byte_char(32), "\u0120");
  EXPECT_EQ(t.byte_char(127), "\u0121");
  EXPECT_EQ(t.byte_char(173), "\u0143");
  EXPECT_EQ(t.byte_char(174), "\u00AE");
}

// The pieces joined together give the text back. A run of spaces leaves its last space to the
// following word, so "a   b" has a piece of two spaces and then " b". A newline cannot join a word
// and stays a piece of its own. Contractions match in lower case, which is why "I'LL" falls into
// three pieces.
TEST(Bpe, PreTokenizerPieces) {
  using Pieces = std::vector<std::string_view>;
  struct Case {
    const char* text;
    Pieces pieces;
  };
  const Case cases[] = {
      {"Hello world", {"Hello", " world"}},
      {"don't", {"don", "'t"}},
      {"I'LL", {"I", "'", "LL"}},
      {"a   b", {"a", "  ", " b"}},
      {"a\nb", {"a", "\n", "b"}},
      {"2024!!", {"2024", "!!"}},
      {"x ", {"x", " "}},
      {"'sun", {"'s", "un"}},
      {"we're here", {"we", "'re", " here"}},
      {"caf\u00E9 \u0663\u0664", {"caf\u00E9", " \u0663\u0664"}},
      {"  \n\nx", {"  \n", "\n", "x"}},
      {"a  ", {"a", "  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pre_tokenize(c.text), c.pieces);
  }
}

TEST(Bpe, EncodeMergesByRank) {
  const Tokenizer t = load();
  EXPECT_EQ(t.end_of_text_id(), 100);
  EXPECT_EQ(t.encode(""), (Ids{100, 100}));
  EXPECT_EQ(t.encode("hello world"), (Ids{11, 12, 100, 100}));
  EXPECT_EQ(t.encode("lll"), (Ids{9, 2, 100, 100}));  // equal ranks: the leftmost pair first
  // The fixture gives "x" the value 2.5, which is not accepted as an id, so the letter adds
  // nothing to the result.
  EXPECT_EQ(t.encode("hex"), (Ids{8, 100, 100}));      // "x" is not in the vocabulary
  EXPECT_EQ(t.encode("he's"), (Ids{8, 19, 100, 100}));
}

TEST(Bpe, AddedTokensMatchFirst) {
  const Tokenizer t = load();
  // Added tokens are cut out before the rest is encoded. "world" has no space before it here, so
  // none of the merges fit and it stays five single letters.
  EXPECT_EQ(t.encode("hello<|endoftext|>world"), (Ids{11, 100, 5, 3, 6, 2, 7, 100, 100}));
  EXPECT_EQ(t.encode("[x]y[x]"), (Ids{102, 101, 100, 100}));  // the longer token at one position
  // The empty, unreadable and id-less entries are gone; the rest are longest first.
  ASSERT_EQ(t.added_tokens().size(), 3u);
  EXPECT_EQ(t.added_tokens()[0].first, "<|endoftext|>");
  EXPECT_EQ(t.added_tokens()[1].first, "[x]y");
  EXPECT_EQ(t.added_tokens()[2].first, "[x]");
}

TEST(Bpe, MergeEntriesAndRanks) {
  // "a b c" is the pair (a, "b c"); a pair listed twice keeps its later rank.
  const char* text = R"({"model": {"vocab": {"<|endoftext|>": 7, "a": 1, "b": 2, "c": 3, "ab": 4, "bc": 5},
                          "merges": [["a", "b"], "b c", "a b"]}})";
  const Tokenizer t = load(text);
  EXPECT_EQ(t.end_of_text_id(), 7);  // from the vocabulary: no added tokens
  // "a b" is listed at ranks 0 and 2. Keeping 2 lets "b c" at rank 1 merge first, giving a + bc,
  // or 1 and 5; with rank 0 the result would be ab + c, or 4 and 3.
  EXPECT_EQ(t.encode("abc"), (Ids{1, 5, 7, 7}));
  const char* spaced = R"({"model": {"vocab": {"<|endoftext|>": 0, "a": 1, "b c": 2, "ab c": 3},
                           "merges": ["a b c"]}})";
  EXPECT_EQ(load(spaced).encode("a"), (Ids{1, 0, 0}));
}

TEST(Bpe, LoadFailures) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"{", "reading tokenizer.json"},
      {R"({"model": {"vocab": {}, "merges": []}} x)", "reading tokenizer.json"},
      {R"({"model": []})", "tokenizer.json has no vocab"},
      {R"({"model": {"merges": []}})", "tokenizer.json has no vocab"},
      {R"({"model": {"vocab": {"a": 1}}})", "tokenizer.json has no merges"},
      {R"({"model": {"vocab": {"a": 1}, "merges": []}})", "no <|endoftext|> token"},
      {R"({"added_tokens": [{"id": 1, "content": "<|endoftext|>x"}], "model": {"vocab": {}, "merges": []}})",
       "no <|endoftext|> token"},
  };
  // The second case is a complete document with text after it. The last has an added token that
  // merely begins with the required content, so the comparison must be exact.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = Tokenizer::load(c.text);
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error().message, c.message);
  }
  EXPECT_FALSE(Tokenizer::load("{").error().cause.empty());
}

}  // namespace
}  // namespace vl_tts::bpe
