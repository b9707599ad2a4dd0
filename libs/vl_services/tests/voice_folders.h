#pragma once
// Per-user data and cache folders in a fresh temporary folder for one test, with helpers that
// lay out recorded voices as the recording job leaves them.

#include "vl_services/my_voice.h"
#include "vl_tts/wav.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vl_services::testing {

class VoiceFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("vl-voices-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CACHE_HOME");
    std::filesystem::remove_all(root_);
  }

  static std::filesystem::path voice_folder(const std::string& n) { return *my_voice::voice_dir("my_voice:" + n); }

  // A voice folder with a reference speech of `samples` samples and, unless empty, this voice.json.
  static std::filesystem::path add_voice(const std::string& n, const std::string& voice_json, std::size_t samples = 2400) {
    const std::filesystem::path dir = voice_folder(n);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(vl_tts::write_wav(std::vector<float>(samples, 0.25f), dir / "reference.wav"));
    if (!voice_json.empty()) write(dir / "voice.json", voice_json);
    return dir;
  }

  static void write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path root_;
};

}  // namespace vl_services::testing
