#pragma once
// Recognising a Loom video link typed or pasted by the user.

#include <optional>
#include <string>
#include <string_view>

namespace vl_capture::loom {

// Loom's domain: VL_LOOM_DOMAIN when set, else the build's default ("loom.com").
std::string domain();

// The video id of a link, after trimming white space: an optional "https://" or "http://"
// (exactly these letters), the domain or a subdomain of it (any letter case, no port) up to
// the first "/", then a path (up to the first "?" or "#") whose first segment is "share",
// "embed" or "v" and whose next segment ends, after its last "-", in 16 to 64 hexadecimal
// digits. The id is those digits in lower case.
std::optional<std::string> parse_video_id(std::string_view text);
std::optional<std::string> parse_video_id(std::string_view text, std::string_view domain);

}  // namespace vl_capture::loom
