#include "vl_project/single_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace vl_project {
namespace {

TEST(FileInFolder, OnlyTheNamesLastPartIsLookedForInTheFolder) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view name;
    std::optional<std::string_view> file;  // inside the folder; none: no file
  };
  const Case cases[] = {
      {"take.wav", "take.wav"},
      {"sub/../../take.wav", "take.wav"},
      {"/etc/passwd", "passwd"},
      {"../../../../etc/passwd", "passwd"},
      {"a\\b.wav", "a\\b.wav"},  // not a separator here: one name of the folder
      {"", std::nullopt},
      {"..", std::nullopt},
      {"x/..", std::nullopt},
      {"x/.", std::nullopt},
      {"x/", std::nullopt},
      {"..\0"sv, std::nullopt},  // the system would read "..", the folder's parent
  };
  const std::filesystem::path folder = "/pkg/voiceovers";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const auto file = file_in_folder(folder, c.name);
    ASSERT_EQ(file.has_value(), c.file.has_value());
    if (file) {
      EXPECT_EQ(*file, folder / std::string(*c.file));
    }
  }
}

}  // namespace
}  // namespace vl_project
