#pragma once
// The one road from a name the user typed to a file name, with a rule per purpose.

#include <string>
#include <string_view>

namespace vl {

struct FileNameRule {
  std::string_view dropped;     // ASCII characters removed wherever they stand
  std::string_view when_empty;  // the name when nothing is left after trimming
};

// Presets: drops ? / \ * " ' ` < > | and :; an empty result stays empty.
inline constexpr FileNameRule kPresetFileName{"?/\\*\"'`<>|:", ""};
// New packages: drops " ' * . / < > ? \ ` | (the colon and control characters stay); nothing
// left gives "Recording".
inline constexpr FileNameRule kPackageFileName{"\"'*./<>?\\`|", "Recording"};

// Drops the rule's characters, trims Unicode white space at both ends, gives the rule's
// `when_empty` when nothing is left, then keeps the first 100 characters (scalar values; not
// trimmed again after the cut).
std::string sanitize_file_name(std::string_view text, const FileNameRule& rule);

}  // namespace vl
