#pragma once
// The program's companion command-line tool "vl", which lies beside the running program.

#include <filesystem>
#include <optional>

namespace vorelle::agents {

// "vl" in the folder of the running program (its canonical path where that resolves); none
// when it is not there or is not a file.
std::optional<std::filesystem::path> companion_tool_path();
// The same rule for a given program path, for tests.
std::optional<std::filesystem::path> companion_tool_beside(const std::filesystem::path& program);

}  // namespace vorelle::agents
