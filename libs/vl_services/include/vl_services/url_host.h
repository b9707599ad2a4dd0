#pragma once
// The host of a link that the program fetches pictures and files from.

#include <optional>
#include <string>
#include <string_view>

namespace vl_services {

// The host of an "https://" link (without user part and port); none for any other link and for
// one whose host is empty.
std::optional<std::string> url_host(std::string_view link);

}  // namespace vl_services
