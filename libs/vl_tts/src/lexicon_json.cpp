/*
 * Builds the lexicon's word-to-phonemes map from two JSON texts, silver first and gold second, so
 * a word found in both ends up with its gold phonemes. A parse error or a root that is not an
 * object, in either text, fails the whole load, while a member without usable phonemes is only
 * skipped.
 */
#include "vl_json/error.h"
#include "vl_json/text_reader.h"
#include "vl_tts/lexicon.h"

namespace vl_tts::g2p {
namespace {


// A member's phonemes: a non-empty string, or the non-empty string under "DEFAULT".
std::optional<std::string_view> phonemes_of(const vl_json::Value& value) {
  if (value.is_string()) return value.as_string().empty() ? std::nullopt : std::optional(value.as_string());
  if (!value.is_object()) return std::nullopt;
  const vl_json::Value* fallback = value.find("DEFAULT");
  if (!fallback || !fallback->is_string() || fallback->as_string().empty()) return std::nullopt;
  return fallback->as_string();
}

vl::Result<void, Error> merge(std::string_view text, std::unordered_map<std::string, std::string>& into) {
  auto parsed = vl_json::parse(text);
  if (!parsed) return vl::Err(Error{parsed.error().text(), {}});
  if (!parsed->is_object())
    return vl::Err(Error{vl_json::invalid_type(vl_json::describe(*parsed), "a map").text(), {}});
  for (vl_json::Member& m : parsed->as_object()) {
    // A skipped member leaves an earlier entry alone: with "x" from silver and an empty string
    // from gold, the word keeps "x".
    if (const auto phonemes = phonemes_of(m.value)) into.insert_or_assign(std::move(m.key), std::string(*phonemes));
  }
  return {};
}

}  // namespace

vl::Result<Lexicon, Error> Lexicon::from_json(std::string_view gold, std::string_view silver) {
  std::unordered_map<std::string, std::string> entries;
  if (auto r = merge(silver, entries); !r) return vl::Err(r.error());
  if (auto r = merge(gold, entries); !r) return vl::Err(r.error());
  return Lexicon(std::move(entries));
}

}  // namespace vl_tts::g2p
