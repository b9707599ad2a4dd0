// Two processes of the program with one home, each keeping a project: the recent list holds
// both, whichever wrote first, and what the list held before stays after them.
#include "app/base/prefs.h"

#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace vorelle::base {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + 120s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(RecentOfTwoProcesses, BothKeptProjectsStayOnTheList) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "recent-two-processes";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "config" / "vorelle" / "prefs.json";
  Prefs before = default_prefs();
  before.recent = {"/p/Older.vorelle"};
  before.appearance = Appearance::Dark;
  prefs::save_to(before, file);

  // Both read the list before either writes; the first then writes, and the second after it.
  struct Keeper {
    std::string project;
    fs::path ready, go;
    std::optional<vl_platform::ChildProcess> child;
  };
  Keeper keepers[] = {{"/p/Recording 1.vorelle", dir / "ready-1", dir / "go-1", {}},
                      {"/p/Recording 2.vorelle", dir / "ready-2", dir / "go-2", {}}};
  for (Keeper& k : keepers) {
    auto child = vl_platform::ChildProcess::spawn(
        {"env", {"XDG_CONFIG_HOME=" + (dir / "config").string(), VL_RECENT_KEEPER, k.project, k.ready.string(), k.go.string()}});
    ASSERT_TRUE(child);
    k.child.emplace(std::move(*child));
  }
  for (Keeper& k : keepers) ASSERT_TRUE(eventually([&] { return fs::exists(k.ready); })) << k.project << " never read";
  for (Keeper& k : keepers) {
    std::ofstream(k.go) << "";
    auto done = k.child->wait();
    ASSERT_TRUE(done);
    ASSERT_EQ(*done, 0u);
  }

  const Prefs after = prefs::load_from(file);
  EXPECT_EQ(after.recent, (std::vector<fs::path>{"/p/Recording 2.vorelle", "/p/Recording 1.vorelle", "/p/Older.vorelle"}));
  EXPECT_EQ(after.appearance, Appearance::Dark);
}

}  // namespace
}  // namespace vorelle::base
