/*
 * Walks a JSON document along a slash-separated path and returns the value it ends on, or null
 * when a step does not fit. Both public resolvers share one template, so a const document yields a
 * const pointer and a mutable one a pointer to edit through. Each piece is cut at the slashes
 * first and unescaped afterwards, which keeps an escaped slash inside its key.
 */
#include "vl_agent/json_pointer.h"

#include <charconv>

namespace vl_agent::json {

namespace pj = vl_json;

namespace {

// The strict index of a pointer step: digits only, no leading zero but for "0".
std::optional<std::size_t> pointer_index(std::string_view token) {
  if (token.empty() || (token.size() > 1 && token.front() == '0')) return std::nullopt;
  std::size_t index = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), index);
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return index;
}

template <class V>
V* resolve(V& document, std::string_view pointer) {
  // The empty pointer names the whole document, while "/" names the member whose key is the empty
  // string.
  if (pointer.empty()) return &document;
  if (pointer.front() != '/') return nullptr;
  V* at = &document;
  std::string_view rest = pointer.substr(1);
  while (at != nullptr) {
    const std::size_t slash = rest.find('/');
    const std::string token = unescape_token(rest.substr(0, slash));
    if (at->is_object()) {
      at = at->as_object().get(token);
    } else if (at->is_array()) {
      const std::optional<std::size_t> index = pointer_index(token);
      auto& items = at->as_array();
      at = index && *index < items.size() ? &items[*index] : nullptr;
    } else {
      at = nullptr;
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return at;
}

}  // namespace

const pj::Value* resolve_pointer(const pj::Value& document, std::string_view pointer) {
  return resolve(document, pointer);
}

pj::Value* resolve_pointer(pj::Value& document, std::string_view pointer) { return resolve(document, pointer); }

std::string unescape_token(std::string_view token) {
  std::string slashes;
  slashes.reserve(token.size());
  for (std::size_t i = 0; i < token.size(); ++i) {
    // `~1` must be undone before `~0`: "~01" passes through here unchanged and then becomes "~1".
    // In the other order it would end up as "/".
    if (token[i] == '~' && i + 1 < token.size() && token[i + 1] == '1') {
      slashes.push_back('/');
      ++i;
    } else {
      slashes.push_back(token[i]);
    }
  }
  std::string out;
  out.reserve(slashes.size());
  for (std::size_t i = 0; i < slashes.size(); ++i) {
    if (slashes[i] == '~' && i + 1 < slashes.size() && slashes[i + 1] == '0') {
      out.push_back('~');
      ++i;
    } else {
      out.push_back(slashes[i]);
    }
  }
  return out;
}

// Laxer than pointer_index: one leading plus and leading zeros are accepted, so "+07" gives 7.
// Trailing characters and overflow still give nullopt.
std::optional<std::uint64_t> read_array_index(std::string_view token) {
  if (token.starts_with('+')) token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  std::uint64_t index = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), index);
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return index;
}

}  // namespace vl_agent::json
