/*
 * Looks a word up as given, then lowercased, then lowercased with a capital first letter, and
 * returns a copy of the first hit.
 */
#include "vl_core/unicode.h"
#include "vl_tts/lexicon.h"

namespace vl_tts::g2p {

std::optional<std::string> Lexicon::get_exact(std::string_view key) const {
  auto it = entries_.find(std::string(key));
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Lexicon::get(std::string_view word) const {
  if (entries_.empty()) return std::nullopt;
  if (auto hit = get_exact(word)) return hit;
  std::string lower = vl::unicode::to_lower(word);
  if (auto hit = get_exact(lower)) return hit;
  // Only an ASCII first letter is raised, so "PARIS" tries "PARIS", "paris" and then "Paris".
  if (!lower.empty() && lower[0] >= 'a' && lower[0] <= 'z') lower[0] = static_cast<char>(lower[0] - 'a' + 'A');
  return get_exact(lower);
}

}  // namespace vl_tts::g2p
