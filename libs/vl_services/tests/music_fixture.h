#pragma once
// What the music and photo tests share: fresh per-user folders, one HTTPS server standing for
// every outside host and the backend, and audio bodies made by ffmpeg.

#include "backend_env.h"
#include "vl_http/testing/payload.h"
#include "vl_http/testing/test_certificates.h"
#include "vl_http/testing/test_server.h"
#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <string>

namespace vl_services::testing {

namespace fs = std::filesystem;

// XDG_DATA_HOME and XDG_CACHE_HOME in a folder of this test's own, made empty.
struct UserFolders {
  fs::path root = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "user");
  UserFolders() {
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  }
  ~UserFolders() {
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CACHE_HOME");
  }
  fs::path data() const { return root / "data" / "vorelle" / "Vorelle" / "data"; }
  fs::path favourites() const { return data() / "music-favorites"; }
  fs::path cache() const { return root / "cache" / "vorelle" / "Vorelle" / "cache"; }
};

// A trusted HTTPS server that is Jamendo's, Creative Commons' and Unsplash's host
// and the backend at once.
struct MusicHosts {
  vl_http::testing::TestServer server{vl_http::testing::Tls::Trusted};
  BackendAt backend{server.url("")};
  std::string host = server.url("").substr(std::string("https://").size());
  MusicHosts() {
    ::setenv("VL_EXTRA_CA_FILE", vl_http::testing::test_certificates().trusted_ca_file.c_str(), 1);
    for (const char* name : {"VL_JAMENDO_DOMAIN", "VL_CC_DOMAIN", "VL_UNSPLASH_IMAGE_HOST"})
      ::setenv(name, host.c_str(), 1);
  }
  ~MusicHosts() {
    for (const char* name :
         {"VL_EXTRA_CA_FILE", "VL_JAMENDO_DOMAIN", "VL_CC_DOMAIN", "VL_UNSPLASH_IMAGE_HOST"})
      ::unsetenv(name);
  }
  std::string link(const std::string& path) const { return server.url(path); }
  std::string licence(const std::string& code) const { return "https://" + host + "/licenses/" + code + "/3.0/"; }
};

// A short tone in `format` ("mp3", "wav", "ogg", "flac", "ipod" for M4A, "aiff"), or a PNG
// picture for "png"; made once per test program.
inline std::string media_bytes(const std::string& format) {
  static std::mutex mutex;
  static std::map<std::string, std::string> made;
  std::lock_guard lock(mutex);
  if (auto it = made.find(format); it != made.end()) return it->second;
  const fs::path dir = fs::path(VL_TEST_TMP) / "media";
  fs::create_directories(dir);
  // One file per process: ctest runs test processes side by side, and ffmpeg's -y truncates a
  // shared file another process may be reading.
  const fs::path out = dir / ("tone-" + std::to_string(::getpid()) + "." + format);
  const bool picture = format == "png";
  const std::string source = picture ? "testsrc=size=32x24:duration=1" : "sine=frequency=440:duration=0.3";
  std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source};
  if (picture) args.insert(args.end(), {"-frames:v", "1"});
  args.insert(args.end(), {"-f", format == "png" ? "image2" : format, out.string()});
  auto r = vl_platform::run_to_completion(vl_platform::Command{"ffmpeg", args, vl_platform::Stream::Null,
                                                               vl_platform::Stream::Null, vl_platform::Stream::Pipe});
  EXPECT_TRUE(r && r->exit_code == 0) << format << ": " << (r ? r->stderr_bytes : r.error().message());
  made[format] = vl_http::testing::read_file(out);
  std::error_code ec;
  fs::remove(out, ec);
  return made[format];
}

// The names in a folder, sorted.
inline std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace vl_services::testing
