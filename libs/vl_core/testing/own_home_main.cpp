// The main of every test program. ctest runs each test suite in a process of its own; each test
// gets a fresh HOME with its own XDG folders, made as it starts and removed when it ends, so that
// no test reads or writes the user's preferences, caches, projects or Trash, and no two tests
// share them, whether they run at once or one after the other. A test that needs a particular
// HOME still sets its own.
// The one cache they do share is the GL driver's compiled shaders (VL_TEST_SHADER_CACHE, in the
// build): it holds nothing of the program's, and compiling the same shaders afresh in every test
// took over a quarter of a short on-screen test's time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace {

std::filesystem::path make_own_home() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "vl-test-home-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("vl test main: cannot make a HOME");
    std::exit(2);
  }
  return pattern;
}

void use_home(const std::filesystem::path& home) {
  const std::pair<const char*, std::filesystem::path> folders[] = {
      {"HOME", home},
      {"XDG_CONFIG_HOME", home / ".config"},
      {"XDG_CACHE_HOME", home / ".cache"},
      {"XDG_DATA_HOME", home / ".local" / "share"},
      {"XDG_STATE_HOME", home / ".local" / "state"},
  };
  for (const auto& [name, path] : folders) setenv(name, path.c_str(), 1);
  setenv("MESA_SHADER_CACHE_DIR", VL_TEST_SHADER_CACHE, 0);
}

// A fresh HOME for each test; between tests, the process's own again.
class OwnHomes : public testing::EmptyTestEventListener {
 public:
  explicit OwnHomes(std::filesystem::path process_home) : process_home_(std::move(process_home)) {}
  void OnTestStart(const testing::TestInfo&) override {
    home_ = make_own_home();
    use_home(home_);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    use_home(process_home_);
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

 private:
  std::filesystem::path process_home_;
  std::filesystem::path home_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Also outside the tests: a suite's shared set-up and tear-down see a HOME of the process's own.
  const std::filesystem::path home = make_own_home();
  use_home(home);
  testing::UnitTest::GetInstance()->listeners().Append(new OwnHomes(home));
  const int status = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return status;
}
