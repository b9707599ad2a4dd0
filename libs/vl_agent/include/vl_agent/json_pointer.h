#pragma once
// JSON pointers (RFC 6901) into the agent's project document: what get_config reads and the
// paths patch_project edits. The empty pointer is the whole value; any other must begin with
// "/". In an object a token is an existing key; in an array it is an index in decimal, with no
// leading "+" and no leading zero other than "0" itself, below the length. A token met at any
// other value, or a pointer without the leading "/", resolves to nothing.

#include "vl_json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl_agent::json {

// The value at `pointer`, or null when nothing is there. Pointers into `document`.
const vl_json::Value* resolve_pointer(const vl_json::Value& document, std::string_view pointer);
vl_json::Value* resolve_pointer(vl_json::Value& document, std::string_view pointer);

// One reference token unescaped: every "~1" becomes "/", then every "~0" becomes "~"
// (so "~01" gives "~1").
std::string unescape_token(std::string_view token);

// The index an "add" or "remove" names in an array: an unsigned decimal of at most 64 bits, where
// a leading "+" and leading zeros are read; none for an empty token, a lone sign or any other
// character.
std::optional<std::uint64_t> read_array_index(std::string_view token);

}  // namespace vl_agent::json
