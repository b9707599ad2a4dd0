/*
 * Turns text into token ids by byte-level pair merging. Tokenizer::load reads the JSON into a
 * vocabulary, ranked merges and added tokens, and from_parts turns these into the lookup tables
 * that encoding uses. encode cuts the text at added tokens, pre_tokenize splits the stretches
 * between them into pieces, and merge_piece joins the bytes of one piece into vocabulary symbols.
 * The tables do not change during encoding, as the encoding methods are const.
 */
#include "vl_tts/bpe.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "vl_core/unicode.h"
#include "vl_json/text_reader.h"

namespace vl_tts::bpe {
namespace {


constexpr std::string_view kEndOfText = "<|endoftext|>";

// An unsigned value above the signed 64-bit maximum has no id here, and the callers then skip that
// entry instead of failing.
std::optional<std::int64_t> signed_id(const vl_json::Value& v) {
  if (v.is_neg_int()) return v.as_i64();
  if (v.is_u64() && v.as_u64() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return static_cast<std::int64_t>(v.as_u64());
  return std::nullopt;
}

// Each part ends with the byte 0xFF, which valid UTF-8 never contains, so the boundary stays part
// of the key: ("a", "bc") and ("ab", "c") get different keys.
std::string pair_key(std::string_view left, std::string_view right) {
  std::string key;
  key.reserve(left.size() + right.size() + 2);
  key.append(left).push_back('\xFF');
  key.append(right).push_back('\xFF');
  return key;
}

enum class CharClass { Space, Letter, Digit, Other };

// The order of the tests decides for a character with several properties: one that is both
// alphabetic and a number counts as Letter.
CharClass class_of(char32_t c) {
  if (vl::unicode::is_white_space(c)) return CharClass::Space;
  if (vl::unicode::is_alphabetic(c)) return CharClass::Letter;
  if (vl::unicode::is_number(c)) return CharClass::Digit;
  return CharClass::Other;
}

// Matched case-sensitively. No entry is a prefix of another, so their order does not matter.
constexpr std::string_view kContractions[] = {"'s", "'t", "'re", "'ve", "'m", "'ll", "'d"};

}  // namespace

// The pieces are views into the text, so the text must outlive them; joined in order they give it
// back unchanged. "a  b" with two spaces becomes "a", " " and " b".
std::vector<std::string_view> pre_tokenize(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view rest = text.substr(pos);
    // Tested only where a piece starts: "don't" first gives the letter run "don", and the next
    // round finds "'t". In "!'t" the apostrophe already belongs to the run that "!" began.
    auto contraction = std::find_if(std::begin(kContractions), std::end(kContractions),
                                    [&](std::string_view c) { return rest.starts_with(c); });
    if (contraction != std::end(kContractions)) {
      pieces.push_back(rest.substr(0, contraction->size()));
      pos += contraction->size();
      continue;
    }
    const std::size_t start = pos;
    std::size_t next = pos;
    const char32_t c = vl::unicode::next_scalar(text, next);
    CharClass cls = class_of(c);
    std::size_t end = next;
    // One plain space joins the run after it and takes over that run's class. Tabs and line feeds
    // do not join this way.
    if (c == U' ' && next < text.size()) {
      std::size_t after = next;
      const CharClass next_cls = class_of(vl::unicode::next_scalar(text, after));
      if (next_cls != CharClass::Space) {
        cls = next_cls;
        end = after;
      }
    }
    std::size_t last_start = end == next ? start : next;  // start of the piece's last character
    std::size_t count = end == next ? 1 : 2;
    while (end < text.size()) {
      std::size_t after = end;
      if (class_of(vl::unicode::next_scalar(text, after)) != cls) break;
      last_start = end;
      end = after;
      ++count;
    }
    // A white-space run before more text gives back its last character, so that a final space can
    // lead the next piece. The count of at least 2 keeps the piece from becoming empty, which
    // would stop pos from advancing. A run at the end of the text stays whole.
    if (cls == CharClass::Space && count >= 2 && end < text.size()) end = last_start;
    pieces.push_back(text.substr(start, end - start));
    pos = end;
  }
  return pieces;
}

vl::Result<Tokenizer, Error> Tokenizer::from_parts(std::unordered_map<std::string, std::int64_t> vocab,
                                                   const std::vector<std::pair<Merge, std::uint32_t>>& merges,
                                                   std::vector<AddedToken> added_tokens) {
  Tokenizer t;
  t.vocab_ = std::move(vocab);
  for (const auto& [pair, rank] : merges) t.merges_.insert_or_assign(pair_key(pair.first, pair.second), rank);
  // An empty token would match at position 0 and remove nothing, so encode would never finish.
  std::erase_if(added_tokens, [](const AddedToken& a) { return a.first.empty(); });
  std::stable_sort(added_tokens.begin(), added_tokens.end(),
                   [](const AddedToken& a, const AddedToken& b) { return a.first.size() > b.first.size(); });
  t.added_tokens_ = std::move(added_tokens);

  // The id from the added tokens wins over the one in the vocabulary. One of them must exist,
  // because encode appends this id to its result.
  auto eot = std::find_if(t.added_tokens_.begin(), t.added_tokens_.end(),
                          [](const AddedToken& a) { return a.first == kEndOfText; });
  if (eot != t.added_tokens_.end()) {
    t.end_of_text_id_ = eot->second;
  } else if (auto it = t.vocab_.find(std::string(kEndOfText)); it != t.vocab_.end()) {
    t.end_of_text_id_ = it->second;
  } else {
    return vl::Err(Error{"no <|endoftext|> token", {}});
  }

  // Gives each byte a visible character, the spelling in which vocabulary and merges are looked
  // up. Printable bytes keep their own code point, the others take 256 upwards in order: the
  // space, byte 32, follows 32 unprintable bytes and becomes U+0120.
  char32_t extra = 256;
  for (unsigned b = 0; b < 256; ++b) {
    const bool printable = (b >= 33 && b <= 126) || (b >= 161 && b <= 172) || (b >= 174);
    vl::unicode::append_utf8(t.byte_chars_[b], printable ? static_cast<char32_t>(b) : extra++);
  }
  return t;
}

vl::Result<Tokenizer, Error> Tokenizer::load(std::string_view json_text) {
  auto doc = vl_json::parse(json_text);
  if (!doc) return vl::Err(Error{"reading tokenizer.json", doc.error().text()});
  const vl_json::Value* model = doc->find("model");
  const vl_json::Value* vocab_value = model && model->is_object() ? model->find("vocab") : nullptr;
  if (!vocab_value || !vocab_value->is_object()) return vl::Err(Error{"tokenizer.json has no vocab", {}});
  std::unordered_map<std::string, std::int64_t> vocab;
  vocab.reserve(vocab_value->as_object().size());
  for (const vl_json::Member& m : vocab_value->as_object())
    if (auto id = signed_id(m.value)) vocab.insert_or_assign(m.key, *id);

  // model cannot be null here, since the vocabulary was found in it.
  const vl_json::Value* merges_value = model->find("merges");
  if (!merges_value || !merges_value->is_array()) return vl::Err(Error{"tokenizer.json has no merges", {}});
  std::vector<std::pair<Merge, std::uint32_t>> merges;
  merges.reserve(merges_value->as_array().size());
  std::uint32_t rank = 0;
  for (const vl_json::Value& entry : merges_value->as_array()) {
    // The rank is the position in the list and is used up even by an entry that is skipped, so the
    // later merges keep their places.
    const std::uint32_t this_rank = rank++;
    if (entry.is_string()) {
      const std::string s(entry.as_string());
      const auto space = s.find(' ');
      if (space == std::string::npos) continue;
      merges.push_back({{s.substr(0, space), s.substr(space + 1)}, this_rank});
    } else if (entry.is_array() && entry.as_array().size() >= 2) {
      // An element that is not a string reads as empty. Such a merge never applies, because
      // merge_piece has no empty symbols.
      auto text = [](const vl_json::Value& v) { return v.is_string() ? std::string(v.as_string()) : std::string(); };
      merges.push_back({{text(entry.as_array()[0]), text(entry.as_array()[1])}, this_rank});
    }
  }

  std::vector<AddedToken> added;
  if (const vl_json::Value* list = doc->find("added_tokens"); list && list->is_array()) {
    for (const vl_json::Value& entry : list->as_array()) {
      const vl_json::Value* content = entry.find("content");
      const vl_json::Value* id = entry.find("id");
      if (!content || !content->is_string() || !id) continue;
      if (auto n = signed_id(*id)) added.emplace_back(std::string(content->as_string()), *n);
    }
  }
  return from_parts(std::move(vocab), merges, std::move(added));
}

// Null when the pair has no merge; otherwise a pointer into merges_, where a lower rank means an
// earlier merge.
const std::uint32_t* Tokenizer::rank_of(const std::string& left, const std::string& right) const {
  auto it = merges_.find(pair_key(left, right));
  return it == merges_.end() ? nullptr : &it->second;
}

// Joins the adjacent pair of lowest rank, the leftmost on a tie, until no pair has a merge. With
// (b, c) at rank 0 and (a, b) at rank 1, "abc" becomes "a" and "bc", and the second merge no
// longer finds its pair.
void Tokenizer::merge_piece(std::string_view piece, std::vector<std::int64_t>& ids) const {
  std::vector<std::string> symbols;
  symbols.reserve(piece.size());
  for (char byte : piece) symbols.push_back(byte_chars_[static_cast<std::uint8_t>(byte)]);
  while (symbols.size() >= 2) {
    std::size_t best = 0;
    const std::uint32_t* best_rank = nullptr;
    for (std::size_t j = 0; j + 1 < symbols.size(); ++j) {
      const std::uint32_t* r = rank_of(symbols[j], symbols[j + 1]);
      if (r && (!best_rank || *r < *best_rank)) {
        best_rank = r;
        best = j;
      }
    }
    if (!best_rank) break;
    symbols[best] += symbols[best + 1];
    symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  }
  for (const std::string& s : symbols)
    if (auto it = vocab_.find(s); it != vocab_.end()) ids.push_back(it->second);  // unknown: dropped
}

void Tokenizer::encode_segment(std::string_view text, std::vector<std::int64_t>& ids) const {
  for (std::string_view piece : pre_tokenize(text)) merge_piece(piece, ids);
}

// Takes the earliest added token in the rest, encodes the text before it, adds its id and goes on
// behind it, so added tokens are never split into pieces. The end-of-text id is appended twice,
// even for an empty text.
std::vector<std::int64_t> Tokenizer::encode(std::string_view text) const {
  std::vector<std::int64_t> ids;
  std::string_view rest = text;
  while (!rest.empty()) {
    const AddedToken* found = nullptr;
    std::size_t found_at = std::string_view::npos;
    for (const AddedToken& token : added_tokens_) {  // longest first, so a strict < keeps it on ties
      const std::size_t at = rest.find(token.first);
      if (at != std::string_view::npos && (found_at == std::string_view::npos || at < found_at)) {
        found = &token;
        found_at = at;
      }
    }
    if (!found) {
      encode_segment(rest, ids);
      break;
    }
    encode_segment(rest.substr(0, found_at), ids);
    ids.push_back(found->second);
    rest.remove_prefix(found_at + found->first.size());
  }
  ids.push_back(end_of_text_id_);
  ids.push_back(end_of_text_id_);
  return ids;
}

}  // namespace vl_tts::bpe
