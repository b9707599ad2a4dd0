#pragma once
// What the program prints, in place of opening its window, when its first argument asks for the
// version or for help.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorelle::shell {

// The help: the synopsis, what PATH may name, the options and the environment settings.
std::string_view usage_text();

// "Vorelle <version>\n" for "--version", the help for "-h" and "--help"; none when the first
// argument (`args` begins with the program) is anything else, or there is none. Further
// arguments change nothing.
std::optional<std::string> command_line_reply(const std::vector<std::string>& args);

}  // namespace vorelle::shell
