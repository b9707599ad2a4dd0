#pragma once
// Reading environment variables. The readers differ only where callers need them to: whether an
// empty value counts, whether the text must be UTF-8, and whether there is a fallback.

#include <optional>
#include <string>
#include <string_view>

namespace vl::env {

// The variable's text when it is set, even empty; nothing when it is unset.
std::optional<std::string> value(const char* name);
// The variable's text when it is set and not empty.
std::optional<std::string> non_empty(const char* name);
// The variable's text when it is set (even empty) and valid UTF-8.
std::optional<std::string> utf8(const char* name);
// The variable's text when it is set and not empty, else `fallback`.
std::string value_or(const char* name, std::string_view fallback);
// True when the variable is set, whatever its value (a switch such as VL_NO_TRAY).
bool is_set(const char* name);

// `text` without the slashes at its end, so that paths can be appended with one "/".
std::string without_trailing_slashes(std::string text);

}  // namespace vl::env
