#pragma once
// The byte-level byte-pair tokenizer of the voice-clone model, read from tokenizer.json:
// literal added tokens first, then pieces cut by character classes, bytes mapped to
// characters, ranked merges and a vocabulary lookup.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vl_core/result.h"
#include "vl_tts/error.h"

namespace vl_tts::bpe {

class Tokenizer {
 public:
  using AddedToken = std::pair<std::string, std::int64_t>;
  using Merge = std::pair<std::string, std::string>;

  // The whole content of tokenizer.json.
  static vl::Result<Tokenizer, Error> load(std::string_view json_text);
  // From already read parts: merges are ranked by position (a repeated pair keeps its last
  // rank); added tokens with empty content are skipped, since one would match everywhere
  // without consuming text.
  static vl::Result<Tokenizer, Error> from_parts(std::unordered_map<std::string, std::int64_t> vocab,
                                                 const std::vector<std::pair<Merge, std::uint32_t>>& merges,
                                                 std::vector<AddedToken> added_tokens);

  // The ids of the text, always followed by two end-of-text ids.
  std::vector<std::int64_t> encode(std::string_view text) const;
  // Appends the ids of a text that holds no added token.
  void encode_segment(std::string_view text, std::vector<std::int64_t>& ids) const;

  std::int64_t end_of_text_id() const { return end_of_text_id_; }
  const std::vector<AddedToken>& added_tokens() const { return added_tokens_; }
  // The character that stands for a byte value, as UTF-8.
  const std::string& byte_char(std::uint8_t b) const { return byte_chars_[b]; }

 private:
  Tokenizer() = default;
  void merge_piece(std::string_view piece, std::vector<std::int64_t>& ids) const;
  const std::uint32_t* rank_of(const std::string& left, const std::string& right) const;

  std::vector<AddedToken> added_tokens_;  // longest first; equal lengths in file order
  std::array<std::string, 256> byte_chars_;
  std::unordered_map<std::string, std::int64_t> vocab_;
  // Keyed by left, 0xFF, right: 0xFF never occurs in UTF-8, so distinct pairs never collide.
  std::unordered_map<std::string, std::uint32_t> merges_;
  std::int64_t end_of_text_id_ = 0;
};

// The pieces that the merges work on, cut by the GPT-2 character-class rules.
std::vector<std::string_view> pre_tokenize(std::string_view text);

}  // namespace vl_tts::bpe
