#include "app/base/prefs.h"

#include "vl_core/testing/kill_at_random.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace vorelle::shell {
namespace {

namespace fs = std::filesystem;

std::filesystem::path recent_of(unsigned save) { return "/p/Save " + std::to_string(save) + ".vorelle"; }

// A save killed at any moment (SIGKILL) leaves a prefs.json that reads whole, with the
// preferences of the save under way or of the one before it.
TEST(PrefsFileCrash, AKilledSaveLeavesTheOldOrTheNewFile) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "prefs-killed";
  fs::remove_all(dir);
  const fs::path file = dir / "prefs.json";
  base::Prefs first = base::default_prefs();
  first.recent = {recent_of(0)};
  base::prefs::save_to(first, file);

  fs::path found = recent_of(0);
  vl::testing::kill_at_random_moments({VL_PREFS_SAVE_LOOP, file.string()}, 200, std::chrono::microseconds(5'000), [&](unsigned k) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto read = base::parse_prefs(text);
    ASSERT_TRUE(read) << "prefs.json does not read: " << text;
    ASSERT_EQ(read->recent.size(), 1u);
    const fs::path older = k == 1 ? found : recent_of(k - 1);
    ASSERT_TRUE(read->recent[0] == older || read->recent[0] == recent_of(k)) << read->recent[0] << " after save " << k;
    found = read->recent[0];
  });
}

}  // namespace
}  // namespace vorelle::shell
