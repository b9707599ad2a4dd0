/*
 * Tests download_verified() and part_path() against a real loopback server. The fixture gives each
 * test an empty directory and makes the test CA known through the environment, so HTTPS runs with
 * verification. Each test scripts a reply, downloads it to `dest`, then checks the result or error
 * code and what remains on disk. Failures are provoked with wrong digests and sizes, stalls,
 * dropped connections and a stop request.
 */
#include "vl_http/download.h"

#include "vl_http/testing/test_certificates.h"
#include "vl_http/testing/payload.h"
#include "vl_http/testing/test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace vl_http {
namespace {

namespace fs = std::filesystem;
using testing::Cut;
using testing::Reply;
using testing::TestServer;
using testing::Tls;

using testing::two_and_a_half_mib;
using testing::read_file;
using testing::sha256_hex;
using testing::fresh_dir_for_this_test;

// Holds the variable for the fixture's lifetime. The first use also makes the certificates and
// writes the CA file, so the path exists before a download starts.
struct TrustTestCa {
  TrustTestCa() { ::setenv("VL_EXTRA_CA_FILE", testing::test_certificates().trusted_ca_file.c_str(), 1); }
  ~TrustTestCa() { ::unsetenv("VL_EXTRA_CA_FILE"); }
};

class Download : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fresh_dir_for_this_test(VL_TEST_TMP);
    dest = dir / "setup.exe";
  }
  // An empty directory shows that neither the destination nor a part file was left behind.
  bool nothing_left() const { return fs::is_empty(dir); }
  TrustTestCa trust;
  fs::path dir, dest;
};

TEST(PartPath, AppendedOrInPlaceOfTheExtension) {
  EXPECT_EQ(part_path("d/setup.exe", PartName::AppendSuffix), fs::path("d/setup.exe.part"));
  EXPECT_EQ(part_path("d/ggml-base.bin", PartName::ReplaceExtension), fs::path("d/ggml-base.part"));
  EXPECT_EQ(part_path("d/tokenizer", PartName::ReplaceExtension), fs::path("d/tokenizer.part"));
}

TEST_F(Download, VerifiedOverHttpAndHttpsWithProgress) {
  const std::string body = two_and_a_half_mib();
  for (Tls tls : {Tls::None, Tls::Trusted}) {
    SCOPED_TRACE(tls == Tls::None ? "http" : "https");
    // Without this, the file from the plain HTTP round would already be there when the HTTPS round
    // starts.
    fs::remove(dest);
    TestServer server(tls);
    Reply chunked{200, body};
    chunked.chunked = true;
    server.reply("/sized", {200, body});
    server.reply("/chunked", chunked);
    for (const char* path : {"/sized", "/chunked"}) {
      SCOPED_TRACE(path);
      std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> steps;
      auto r = download_verified(server.url(path), dest, sha256_hex(body),
                                 [&](std::uint64_t got, std::optional<std::uint64_t> length) { steps.emplace_back(got, length); });
      ASSERT_TRUE(r) << r.error().text();
      EXPECT_EQ(read_file(dest), body);
      EXPECT_FALSE(fs::exists(part_path(dest, PartName::AppendSuffix)));
      // The body has 2,621,440 bytes: one report after 1 MiB, one after 2 MiB and one at the end.
      // The first is compared with "at least" because data arrives in pieces that need not end on
      // the boundary.
      ASSERT_EQ(steps.size(), 3u);
      EXPECT_GE(steps[0].first, 1'048'576u);
      // A chunked answer announces no length, so the callback gets none.
      EXPECT_EQ(steps[0].second, std::string_view(path) == "/sized" ? std::optional<std::uint64_t>(body.size()) : std::nullopt);
      EXPECT_EQ(steps[2].first, body.size());
    }
  }
}

TEST_F(Download, MismatchLeavesNoFile) {
  TestServer server;
  server.reply("/a", {200, "other bytes"});
  DownloadOptions sized;
  sized.expected_size = 5;
  struct Case {
    const char* what;
    std::string digest;
    DownloadOptions options;
    ErrorCode code;
    std::string text;
  };
  // Each case breaks one thing only. The first has a wrong digest and no expected size; the second
  // has the right digest, but "other bytes" is 11 bytes long and 5 are expected.
  const Case cases[] = {
      {"digest", sha256_hex("model bytes"), {}, ErrorCode::DigestMismatch, "checksum " + sha256_hex("other bytes") + " does not match"},
      {"size", sha256_hex("other bytes"), sized, ErrorCode::SizeMismatch, "size 11 does not match 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = download_verified(server.url("/a"), dest, c.digest, nullptr, c.options);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, c.code);
    EXPECT_EQ(r.error().text(), c.text);
    EXPECT_TRUE(nothing_left());
  }
}

TEST_F(Download, CancelEndsAStalledConnection) {
  TestServer server;
  server.reply("/stall", {200, two_and_a_half_mib(), std::nullopt, Cut::StallMidBody});
  std::stop_source stop;
  DownloadOptions o;
  o.http.stop = stop.get_token();
  std::thread canceller([&] {
    // Gives the download time to receive its first half and be waiting in the stall when the stop
    // comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop.request_stop();
  });
  const auto started = std::chrono::steady_clock::now();
  auto r = download_verified(server.url("/stall"), dest, sha256_hex("x"), nullptr, o);
  // Joined before the first ASSERT, which returns from the test on failure; destroying a thread
  // that is still joinable would end the program.
  canceller.join();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::Cancelled);
  EXPECT_EQ(r.error().text(), "cancelled");
  // Far below the 60 s low-speed limit that would otherwise end it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_TRUE(nothing_left());
}

TEST_F(Download, StallPastTheLowSpeedLimit) {
  TestServer server;
  server.reply("/stall", {200, "ab", std::nullopt, Cut::StallMidBody});  // one byte, then nothing
  DownloadOptions o;
  o.http.limits.low_speed = LowSpeed{1, 1};
  auto r = download_verified(server.url("/stall"), dest, sha256_hex("x"), nullptr, o);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::Timeout) << r.error().text();
  // The server sends half of "ab", so one byte counts as received before the timeout.
  EXPECT_GT(r.error().received, 0u);
  EXPECT_TRUE(nothing_left());
}

TEST_F(Download, DroppedConnections) {
  TestServer server;
  server.reply("/mid", {200, two_and_a_half_mib(), std::nullopt, Cut::DropMidBody});
  server.reply("/nothing", {200, "x", std::nullopt, Cut::DropBeforeAnswer});
  // The first reply announces 2,621,440 bytes and closes after 1,310,720; the second closes before
  // any status line. The client must tell the two apart.
  const std::pair<const char*, ErrorCode> cases[] = {{"/mid", ErrorCode::CutShort}, {"/nothing", ErrorCode::Dropped}};
  for (auto [path, code] : cases) {
    SCOPED_TRACE(path);
    auto r = download_verified(server.url(path), dest, sha256_hex("x"), nullptr);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, code) << r.error().text();
    EXPECT_TRUE(nothing_left());
  }
  // Where asked, a failed transfer keeps what it had.
  DownloadOptions keep;
  keep.keep_part_after_transfer_failure = true;
  // Same cut as above, but now the part file must survive with some bytes in it, while `dest` must
  // still not appear, since nothing was verified.
  ASSERT_FALSE(download_verified(server.url("/mid"), dest, sha256_hex("x"), nullptr, keep));
  EXPECT_GT(fs::file_size(part_path(dest, PartName::AppendSuffix)), 0u);
  EXPECT_FALSE(fs::exists(dest));
}

}  // namespace
}  // namespace vl_http
