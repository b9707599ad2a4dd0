#pragma once
// One trusted HTTPS loopback server standing for the backend and every outside host the music,
// photo and voice workers reach (Jamendo, the licence links, Unsplash's images, the voice
// model), fresh user folders, and a repaint signal the tests read.

#include "ui/repaint.h"
#include "vl_http/testing/payload.h"
#include "vl_http/testing/test_certificates.h"
#include "vl_http/testing/test_server.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace vorelle::testing {

struct LibraryHosts {
  static constexpr const char* kSettings[] = {
      "VL_EXTRA_CA_FILE", "VL_BACKEND_URL", "VL_BACKEND_PUBLIC_KEY", "VL_JAMENDO_DOMAIN", "VL_CC_DOMAIN",
      "VL_UNSPLASH_IMAGE_HOST", "XDG_DATA_HOME", "XDG_CACHE_HOME", "VL_WHISPER_MODELS", "VL_CLONE_MODEL_REPO"};

  vl_http::testing::TestServer server{vl_http::testing::Tls::Trusted};
  std::string host = server.url("").substr(8);  // "127.0.0.1:PORT"
  std::filesystem::path root;
  std::shared_ptr<ui::RepaintSignal> repaint = std::make_shared<ui::RepaintSignal>();

  explicit LibraryHosts(const char* folder)
      : root(vl_http::testing::fresh_dir_for_this_test(std::filesystem::path(VL_TEST_TMP) / folder)) {
    ::setenv("VL_EXTRA_CA_FILE", vl_http::testing::test_certificates().trusted_ca_file.c_str(), 1);
    ::setenv("VL_BACKEND_URL", server.url("").c_str(), 1);
    ::setenv("VL_BACKEND_PUBLIC_KEY", "pk-test", 1);
    for (const char* name : {"VL_JAMENDO_DOMAIN", "VL_CC_DOMAIN", "VL_UNSPLASH_IMAGE_HOST"})
      ::setenv(name, host.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    ::unsetenv("VL_WHISPER_MODELS");  // no voice model on disk: it is fetched from the server
    ::setenv("VL_CLONE_MODEL_REPO", server.url("/models").c_str(), 1);
  }
  ~LibraryHosts() {
    for (const char* name : kSettings) ::unsetenv(name);
  }
  LibraryHosts(const LibraryHosts&) = delete;
  LibraryHosts& operator=(const LibraryHosts&) = delete;

  // Whether a frame was asked for since the last look.
  bool repainted() { return repaint->take_deadline().has_value(); }
};

}  // namespace vorelle::testing
