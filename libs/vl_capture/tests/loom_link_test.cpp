/*
 * Checks which pasted texts parse_video_id accepts as a Loom link and which id it takes from them,
 * with nullopt for the rest.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vl_capture/loom_link.h"

namespace vl_capture {
namespace {

// An id is 16 to 64 hex digits at the end of the piece after share, embed or v, so a title before
// it is skipped. Lengths 15 and 65 fail, and so does a 32 character piece ending in g. The host
// ignores case but the path word does not.
TEST(LoomLink, VideoIdsOfLinks) {
  // Mixed case goes in and lower32 is expected back, so one video has one id however its link was
  // typed.
  const std::string id32 = "0123456789abcdef0123456789ABCDEF";
  const std::string lower32 = "0123456789abcdef0123456789abcdef";
  const struct {
    std::string text;
    std::optional<std::string> id;
  } cases[] = {
      {" \t https://www.loom.com/share/" + id32 + " \n", lower32},
      {"www.loom.com/share/Team-demo-" + id32 + "?sid=1#t=3", lower32},
      {"http://LOOM.com/embed/" + id32, lower32},
      {"loom.com/v/" + id32 + "/more/pieces", lower32},
      {"loom.com/share/" + std::string(16, 'a'), std::string(16, 'a')},
      {"loom.com/share/" + std::string(64, 'a'), std::string(64, 'a')},
      {"loom.com/share/" + std::string(15, 'a'), std::nullopt},
      {"loom.com/share/" + std::string(65, 'a'), std::nullopt},
      {"loom.com/share/" + std::string(31, 'a') + "g", std::nullopt},
      {"loom.com/Share/" + id32, std::nullopt},
      {"loom.com/watch/" + id32, std::nullopt},
      {"loom.com/share/", std::nullopt},
      {"loom.com/share", std::nullopt},
      {"loom.com", std::nullopt},
      {"notloom.com/share/" + id32, std::nullopt},
      {"loom.com:443/share/" + id32, std::nullopt},
      // The scheme is compared exactly: in capitals it stays and is read as part of the host.
      {"HTTPS://www.loom.com/share/" + id32, std::nullopt},
      {"Http://loom.com/share/" + id32, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(loom::parse_video_id(c.text, "loom.com"), c.id);
  }
}

}  // namespace
}  // namespace vl_capture
