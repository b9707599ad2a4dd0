#pragma once
// Names that come from files (data entries, voice-over and media names) become file names only
// when each is one plain name, so that nothing is written outside the package.

#include <string_view>

namespace vl_project {

// False for an empty name, "." and "..", a name holding "/", "\" or a NUL byte, and one that
// starts with a drive ("C:").
bool is_single_name(std::string_view name);

}  // namespace vl_project
