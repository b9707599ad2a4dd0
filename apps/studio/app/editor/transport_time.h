#pragma once
// The time the transport row shows, which the agent's context sentence reads the same way.

#include <string>

namespace vorelle::editor {

// Minutes, a colon and seconds with two decimals padded to five characters (0:05.30).
std::string transport_time(double ms);

}  // namespace vorelle::editor
