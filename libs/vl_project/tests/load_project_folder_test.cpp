/*
 * Opens edited copies of fixture packages to check how the version text in project.json decides
 * the migrated and stored_current flags, and what the errors say when the project file cannot be
 * used. Each test copies a fixture, changes its project.json on disk and then calls open_package.
 */
#include "vl_project/package.h"

#include "package_fixture.h"
#include "vl_project/file_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vl_project {
namespace {

namespace fs = std::filesystem;
using testing::package_copy;

std::string text_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fixture's project.json with its "version" text replaced.
void set_version(const fs::path& package, std::string_view from, std::string_view to) {
  // The search needs the fixture's exact spacing and version, so `from` must be what the file
  // holds now. The assertions leave this helper only; the calling test goes on.
  std::string text = text_of(package / "project.json");
  const std::string old_member = "\"version\": \"" + std::string(from) + "\"";
  const std::size_t at = text.find(old_member);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, old_member.size(), "\"version\": \"" + std::string(to) + "\"");
  ASSERT_TRUE(write_file(package / "project.json", text));
}

TEST(LoadProjectFolder, MigratedUnlessTheVersionTextBeginsFourDot) {
  struct Case {
    const char* fixture;
    const char* from;
    const char* version;
    bool migrated;
    bool stored_current;
  };
  // The two flags are independent: "3" is migrated and yet stored_current, while "3.7" is migrated
  // and not stored_current.
  const Case cases[] = {
      {"Native.vorelle", "4.0.0", "4.0.0", false, true},
      {"Native.vorelle", "4.0.0", "4.2.1", false, true},
      {"Native.vorelle", "4.0.0", "4", true, true},  // too short to begin "4."
      {"V3.vorelle", "3.0.0", "3.0.0", true, false},
      {"V3.vorelle", "3.0.0", "3.7", true, false},
      {"V3.vorelle", "3.0.0", "3", true, true},  // converted all the same
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Every case starts from the unedited fixture, because set_version looks for the version it
    // came with.
    const fs::path folder = package_copy(c.fixture, "load_migrated");
    set_version(folder, c.from, c.version);
    auto package = open_package(folder);
    ASSERT_TRUE(package) << package.error().fmt();
    EXPECT_EQ(package->migrated, c.migrated);
    EXPECT_EQ(package->stored_current, c.stored_current);
  }
}

TEST(LoadProjectFolder, ProjectFileFailuresNameTheirPath) {
  const fs::path folder = package_copy("Native.vorelle", "load_failures");
  const fs::path project_file = folder / "project.json";
  // The bytes ff fe are not valid UTF-8, and this is reported as an I/O error with the file's
  // path, not as a JSON error.
  ASSERT_TRUE(write_file(project_file, "{\"json\": \"\xff\xfe\"}"));
  auto not_utf8 = open_package(folder);
  ASSERT_FALSE(not_utf8);
  EXPECT_TRUE(not_utf8.error().fmt().starts_with("I/O error at " + project_file.string() + ": "))
      << not_utf8.error().fmt();

  set_version(package_copy("Native.vorelle", "load_failures"), "4.0.0", "5.1.0");
  EXPECT_EQ(open_package(folder).error().fmt(), "unsupported project version 5.1.0");
}

}  // namespace
}  // namespace vl_project
