/*
 * Takes the host out of an https link by cutting away what surrounds it, and gives nothing for
 * another scheme or an empty host.
 */
#include "vl_services/url_host.h"

namespace vl_services {

std::optional<std::string> url_host(std::string_view link) {
  constexpr std::string_view kScheme = "https://";
  if (!link.starts_with(kScheme)) return std::nullopt;
  std::string_view authority = link.substr(kScheme.size());
  // The order of the cuts matters. The path goes first because it may hold "@" or ":", then the
  // user part, whose password colon would otherwise pass for a port: "me:pw@host:8080/a@b" ends as
  // "host".
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  // A port follows the last colon, except inside a bracketed IPv6 address.
  if (const auto colon = authority.rfind(':');
      colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos)
    authority = authority.substr(0, colon);
  if (authority.empty()) return std::nullopt;
  return std::string(authority);
}

}  // namespace vl_services
