// Opening with the desktop: a script first on PATH stands in for xdg-open and writes the
// arguments it was given; and the recordings folder under each environment.
#include "widgets/system_open.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace vorelle::widgets {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for the scope.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SystemOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: ctest runs the tests of this suite side by side.
    dir_ = fs::path(VL_TEST_TMP) / ("opener-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_ = dir_ / "args.txt";
    std::ofstream(dir_ / "xdg-open") << "#!/bin/sh\n"
                                     << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } >> '"
                                     << log_.string() << "'\n";
    fs::permissions(dir_ / "xdg-open", fs::perms::owner_all);
    path_.emplace("PATH", dir_.string() + ":" + std::getenv("PATH"));
  }
  void TearDown() override { path_.reset(); }

  // Waits until the log holds `lines` lines; returns what it holds.
  std::string log_after(std::size_t lines) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
      std::ifstream in(log_);
      std::stringstream ss;
      ss << in.rdbuf();
      text = ss.str();
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }

  fs::path dir_, log_;
  std::optional<EnvVar> path_;
};

TEST_F(SystemOpener, WebLinksReachTheOpenerUnchanged) {
  open_external("https://v.io/p/1?a=1&b=two words");
  EXPECT_EQ(log_after(2), "1\n[https://v.io/p/1?a=1&b=two words]\n");
  open_external("HTTP://example.test/x");
  EXPECT_EQ(log_after(4), "1\n[https://v.io/p/1?a=1&b=two words]\n1\n[HTTP://example.test/x]\n");
}

TEST_F(SystemOpener, OtherTextsAreRefused) {
  for (const char* text : {"file:///etc/passwd", "/etc/passwd", "~/x", "javascript:alert(1)", "ftp://x.test/",
                           "vscode:extension/x", "-v", "", "https//no-colon.test", " https://lead.space"})
    open_external(text);
  open_install_link("file:///bin/sh");
  open_install_link("https://v.io");
  // A link that is opened after them is the first thing the opener sees.
  open_external("https://after.test");
  EXPECT_EQ(log_after(2), "1\n[https://after.test]\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(log_after(2), "1\n[https://after.test]\n");
}

TEST_F(SystemOpener, InstallLinksAndFoldersHaveTheirOwnEntries) {
  open_install_link("vscode:extension/vorelle.agent");
  EXPECT_EQ(log_after(2), "1\n[vscode:extension/vorelle.agent]\n");
  open_install_link("cursor://anysphere.cursor-deeplink/mcp/install?name=v");
  log_after(4);
  open_path(dir_ / "a folder");
  const std::string text = log_after(6);
  EXPECT_NE(text.find("[" + (dir_ / "a folder").string() + "]"), std::string::npos);
  open_path("-rf");
  EXPECT_NE(log_after(8).find("[./-rf]"), std::string::npos);
}

}  // namespace
}  // namespace vorelle::widgets
