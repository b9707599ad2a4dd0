/*
 * Runs download_verified against a local test server and checks what ends up on disk, which
 * requests were made and what error text comes back. Each test gets its own folder, server and
 * stop source from the fixture; run() hands them over with a callback that stores progress in
 * steps. A test registers its replies first, then runs, then compares the destination, its .part
 * neighbour and server.paths(). Paths without a registered reply answer 404, which serves as the
 * failing mirror.
 */
#include "vl_transcribe/download.h"


#include "vl_http/testing/payload.h"
#include "vl_http/testing/test_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

namespace vl_transcribe {
namespace {

namespace fs = std::filesystem;
// Test server, bodies, digests and folders.
using namespace vl_http::testing;

class Download : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fresh_dir_for_this_test(VL_TEST_TMP);
    dest = dir / "ggml-base.bin";
  }
  vl::Result<void, Error> run(const std::vector<std::string>& urls, std::string_view digest,
                              HttpLimits limits = {}) {
    return download_verified(urls, dest, digest, [&](std::uint64_t r, std::optional<std::uint64_t> t) {
      steps.emplace_back(r, t);
    }, cancel.get_token(), limits);
  }
  TestServer server;
  fs::path dir, dest;
  // A stop request cannot be taken back, so tests rely on getting a new fixture object, and with
  // it a new source, each time.
  std::stop_source cancel;
  std::vector<std::pair<std::uint64_t, std::optional<std::uint64_t>>> steps;
};

TEST(PartPath, ReplacesTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"m/ggml-base.bin", "m/ggml-base.part"},
      {"m/model.onnx", "m/model.part"},
      {"m/onnx/speech_encoder_q4.onnx_data", "m/onnx/speech_encoder_q4.part"},
      {"m/tokenizer", "m/tokenizer.part"},
  };
  // Only the last extension is swapped, and a name without one gets .part added. Files that differ
  // just in extension therefore map to the same part path.
  for (auto [in, out] : cases) EXPECT_EQ(part_path(in), fs::path(out)) << in;
}

TEST_F(Download, SucceedsWithProgressEveryMebibyteAndAtTheEnd) {
  const auto body = two_and_a_half_mib();
  server.reply("/m/ggml-base.bin", {200, body});
  // An upper-case digest matches too.
  std::string digest = sha256_hex(body);
  for (auto& c : digest) c = char(std::toupper(c));
  ASSERT_TRUE(run({server.url("/m/ggml-base.bin")}, digest));
  EXPECT_EQ(read_file(dest), body);
  EXPECT_FALSE(fs::exists(part_path(dest)));
  using Step = std::pair<std::uint64_t, std::optional<std::uint64_t>>;
  // The 2.5 MiB body passes the 1 MiB step twice and then ends, which makes three reports.
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_GE(steps[0].first, 1'048'576u);
  // A report comes after the read that crosses the step, so it may overshoot by about one buffer;
  // the exact number depends on how the data arrives.
  EXPECT_LT(steps[0].first, 1'048'576u + download_buffer_bytes + 16'384);
  EXPECT_EQ(steps[0].second, body.size());
  // The next step counts from the last report, not from a multiple of 1 MiB: after 1,050,000 the
  // second report is due at 2,098,576 or later.
  EXPECT_GE(steps[1].first, steps[0].first + 1'048'576u);
  EXPECT_EQ(steps[2], Step(body.size(), body.size()));
}

TEST_F(Download, MirrorErrorFallsBackToThePublicLocation) {
  server.reply("/public/ggml-base.bin", {200, "model bytes", "+11"});  // "+" before the length is accepted
  ASSERT_TRUE(run({server.url("/mirror/ggml-base.bin"), server.url("/public/ggml-base.bin")}, sha256_hex("model bytes")));
  EXPECT_EQ(read_file(dest), "model bytes");
  EXPECT_EQ(server.paths(), (std::vector<std::string>{"/mirror/ggml-base.bin", "/public/ggml-base.bin"}));
}

// The HTTP client refuses an answer whose Content-Length is not a number, so that location
// fails like any broken answer and the next one is tried.
TEST_F(Download, LengthThatIsNotANumberFailsThatLocationOnly) {
  server.reply("/bad", {200, "abc", "three"});
  server.reply("/good", {200, "abc"});
  auto r = run({server.url("/bad"), server.url("/good")}, sha256_hex("abc"));
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(read_file(dest), "abc");
  // One request for each location: the bad one is not retried before moving on.
  EXPECT_EQ(server.paths().size(), 2u);
}

TEST_F(Download, FailuresLeaveNoFileAndListEveryLocation) {
  // Announces 100 bytes but sends the 9 of "only part"; the error below reports what really
  // arrived.
  server.reply("/short", {200, "only part", "100"});
  server.reply("/wrong", {200, "other bytes"});
  auto r = run({server.url("/short"), server.url("/wrong"), server.url("/missing")}, sha256_hex("model bytes"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(),
            "could not download the speech model:\n" + server.url("/short") + ": cut short after 9 bytes\n" +
                server.url("/wrong") + ": checksum " + sha256_hex("other bytes") + " does not match\n" +
                server.url("/missing") + ": The requested URL returned error: 404");
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_FALSE(fs::exists(part_path(dest)));
}

// The leftover is longer than the 3 new bytes, so writing over it without truncating, or appending
// to it, would leave extra bytes and fail the checksum.
TEST_F(Download, OldPartFileIsReplaced) {
  { std::ofstream(part_path(dest)) << "left by a killed run, longer than the new body"; }
  server.reply("/a", {200, "new"});
  ASSERT_TRUE(run({server.url("/a")}, sha256_hex("new")));
  EXPECT_EQ(read_file(dest), "new");
}

TEST_F(Download, CancelEndsAStalledConnectionAtOnce) {
  server.reply("/stall", {200, "never sent", std::nullopt, Cut::StallAfterHeaders});
  // The delay lets the request reach the server and hang there, so the stop arrives while the
  // download is waiting for the body.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel.request_stop();
  });
  const auto started = std::chrono::steady_clock::now();
  auto r = run({server.url("/stall"), server.url("/not-tried")}, sha256_hex("x"));
  // Joined before the assertions: a failing ASSERT returns from the test, and destroying a thread
  // that is still joinable ends the process.
  canceller.join();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().text(), "cancelled");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(fs::exists(part_path(dest)));
  // Cancelling ends the whole list of locations, not just the current one.
  EXPECT_EQ(server.paths().size(), 1u);
}

TEST_F(Download, StalledConnectionTimesOut) {
  server.reply("/stall", {200, "never sent", std::nullopt, Cut::StallAfterHeaders});
  HttpLimits limits{2, vl_http::LowSpeed{1, 1}, std::nullopt};
  auto r = run({server.url("/stall")}, sha256_hex("x"), limits);
  ASSERT_FALSE(r);
  // Only the location's prefix is compared; the wording of the cause is left open and printed on
  // failure.
  EXPECT_NE(r.error().text().find(server.url("/stall") + ": "), std::string::npos) << r.error().text();
  EXPECT_FALSE(fs::exists(part_path(dest)));
}

TEST_F(Download, OneDownloadPerDestinationAtATime) {
  const auto body = two_and_a_half_mib();
  server.reply("/a", {200, body});
  auto fetch = [&] { return download_verified({server.url("/a")}, dest, sha256_hex(body), nullptr, std::stop_token()); };
  // The explicit async policy forces a second thread. A deferred call would run inside get(),
  // after the first had finished, and the test would prove nothing.
  auto other = std::async(std::launch::async, fetch);
  auto mine = fetch();
  EXPECT_TRUE(mine);
  EXPECT_TRUE(other.get());
  EXPECT_EQ(read_file(dest), body);
  // The second call waits for the first, then makes its own request, hence two paths but never two
  // open at once.
  EXPECT_EQ(server.most_at_once(), 1);
  EXPECT_EQ(server.paths().size(), 2u);
}

}  // namespace
}  // namespace vl_transcribe
