#pragma once
// Where new packages go and what they are called.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vl_session::create {

// "<profile folder>/Vorelle Projects". The profile folder is HOME (used as it is, even when
// empty), else the account's home folder from the user database, else the working folder ".".
// Touches no file.
std::filesystem::path projects_dir();
// The same rule over given answers, for callers and tests that know them.
std::filesystem::path projects_dir_from(const std::optional<std::string>& home,
                                        const std::optional<std::string>& account_home);

// A package name from free text: drops " ' * . / < > ? \ ` |, trims Unicode white space at both
// ends, gives "Recording" when nothing is left, then keeps the first 100 characters (scalar
// values; not trimmed again after the cut). The colon and control characters stay.
std::string sanitize_file_name(std::string_view text);

}  // namespace vl_session::create
