#pragma once
// A home of the test's own: HOME and the XDG config and data folders below
// VL_TEST_TMP/<group>/<test name>, made empty; the switches named are set (empty) too. At the end
// HOME is put back and the rest unset, the program's start switches with them.

#include <gtest/gtest.h>

#include "ui/disk_writer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace vorelle::testing {

struct OwnHome {
  std::filesystem::path dir;

  explicit OwnHome(const std::string& group, std::initializer_list<const char*> switches = {})
      : dir(std::filesystem::path(VL_TEST_TMP) / group /
            ::testing::UnitTest::GetInstance()->current_test_info()->name()),
        saved_home_(std::getenv("HOME") ? std::getenv("HOME") : "") {
    // The program's writer may still be writing into a folder of this name for the program of
    // an earlier case (a test with a home for each): it is emptied once those writes end.
    EXPECT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60)));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    for (const char* name : switches) setenv(name, "", 1);
  }
  ~OwnHome() {
    setenv("HOME", saved_home_.c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "VL_NO_TRAY", "VL_SHOW_TEMPLATES"}) unsetenv(name);
  }
  OwnHome(const OwnHome&) = delete;
  OwnHome& operator=(const OwnHome&) = delete;

 private:
  std::string saved_home_;
};

}  // namespace vorelle::testing
