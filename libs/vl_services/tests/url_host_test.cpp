/*
 * Checks with a table of links that the host comes without user name and port, keeps the brackets
 * of an IPv6 address, and is none for an empty host or any scheme but lowercase https.
 */
#include "vl_services/url_host.h"

#include <gtest/gtest.h>

namespace vl_services {
namespace {

TEST(UrlHost, TakesTheHostOfHttpsLinksOnly) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"https://images.example.org/a/b.jpg?w=200", "images.example.org"},
      {"https://user@cdn.example.org:8443/x", "cdn.example.org"},
      {"https://[::1]:443/x", "[::1]"},
      {"https://example.org", "example.org"},
      {"http://example.org/a.jpg", std::nullopt},
      {"HTTPS://example.org/a.jpg", std::nullopt},
      {"https:///path", std::nullopt},
      {"https://", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [link, host] : cases) {
    // Names the link in a failure message.
    SCOPED_TRACE(link);
    EXPECT_EQ(url_host(link), host);
  }
}

}  // namespace
}  // namespace vl_services
