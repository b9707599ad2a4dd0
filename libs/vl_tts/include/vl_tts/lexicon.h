#pragma once
// The pronunciation dictionaries of the stock voice: us_gold.json over us_silver.json, merged
// into one read-only map from word to phonemes.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "vl_core/result.h"
#include "vl_tts/error.h"

namespace vl_tts::g2p {

class Lexicon {
 public:
  Lexicon() = default;
  explicit Lexicon(std::unordered_map<std::string, std::string> entries)
      : entries_(std::move(entries)) {}

  // Reads both dictionary texts; silver first, so that gold pronunciations replace silver ones.
  // A text that is not a JSON object fails with the JSON reader's message.
  static vl::Result<Lexicon, Error> from_json(std::string_view gold, std::string_view silver);

  // The word itself, then lower-cased, then lower-cased with an ASCII first letter capitalised.
  std::optional<std::string> get(std::string_view word) const;
  // The exact key only.
  std::optional<std::string> get_exact(std::string_view key) const;

  std::size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<std::string, std::string> entries_;
};

}  // namespace vl_tts::g2p
