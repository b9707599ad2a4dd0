#include "vl_project/package.h"
#include "vl_project/package_save.h"

#include "package_fixture.h"
#include "vl_core/testing/kill_at_random.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"

#include <gtest/gtest.h>

#include <string>

namespace vl_project {
namespace {

namespace fs = std::filesystem;

// A save killed at any moment (SIGKILL, nothing flushed by the process itself) leaves a
// package that opens, with the project of the save under way or of the one before it.
TEST(PackageSaveCrash, AKilledSaveLeavesTheOldOrTheNewProject) {
  const fs::path folder = testing::package_copy("Native.vorelle", "save_killed");
  auto package = open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  package->project.name = "Save 0";
  ASSERT_TRUE(save_project(*package));

  std::string found = "Save 0";
  int new_ones = 0;
  vl::testing::kill_at_random_moments({VL_SAVE_LOOP, folder.string()}, 200, std::chrono::microseconds(20'000), [&](unsigned k) {
    const std::string older = k == 1 ? found : "Save " + std::to_string(k - 1);
    const std::string newer = "Save " + std::to_string(k);
    auto opened = open_package(folder);
    ASSERT_TRUE(opened) << opened.error().fmt();
    ASSERT_TRUE(opened->project.name == older || opened->project.name == newer)
        << opened->project.name << " after save " << k << " was killed";
    for (const vl_json::Member& entry : opened->project.data)
      ASSERT_FALSE(entry.key.ends_with(".tmp")) << "a leftover temporary file became data entry " << entry.key;
    auto backup = read_file(folder / "project.json.bak");
    ASSERT_TRUE(backup && read_envelope(*backup)) << "the backup is torn";
    found = opened->project.name;
    new_ones += found == newer;
  });
  RecordProperty("runs_with_the_new_project", new_ones);
}

}  // namespace
}  // namespace vl_project
