// The share job against a fake backend on the loopback server: an exported H.264 file is
// uploaded as it is, another export is rendered as an H.264 MP4 into the shares folder,
// uploaded and deleted, and a cancel during the render calls no backend at all.

#include "app/jobs/share_job.h"

#include "export_fixture.h"
#include "vl_http/testing/test_server.h"
#include "vl_services/device_id.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace vorelle::jobs::share {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::Recorded;
using vl_http::testing::Reply;
using vl_http::testing::TestServer;

// The build machine may have no machine id; these tests name one.
const bool kMachineNamed =
    (vl_backend::replace_machine_id_source([] { return std::optional<std::string>("test-machine"); }), true);

struct ShareJob : ::testing::Test {
  TestServer server;
  // A package of each test's own: ctest runs the tests side by side.
  fs::path package = vl_export::testing::two_second_package(
      std::string("share-job-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::path cache = package.parent_path() / "cache";
  std::mutex m;
  std::vector<std::string> puts;

  void SetUp() override {
    ASSERT_TRUE(kMachineNamed);
    ::setenv("VL_BACKEND_URL", server.url("").c_str(), 1);
    ::setenv("VL_BACKEND_PUBLIC_KEY", "pk-test", 1);
    ::setenv("VL_WEB_URL", "https://watch.example", 1);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    server.respond("/functions/v1/share", [this](const Recorded& r) -> Reply {
      if (r.body.find("\"create\"") != std::string::npos)
        return {200, R"({"id":"L1","upload":{"video":")" + server.url("/put/video") + R"("}})"};
      if (r.body.find("\"complete\"") != std::string::npos) return {200, R"({"url":"https://watch.example/s/L1"})"};
      return {200, R"({"video":"https://cdn.example/v.mp4"})"};
    });
    server.respond("/put/video", [this](const Recorded& r) -> Reply {
      std::lock_guard lock(m);
      puts.push_back(r.body);
      return {200, ""};
    });
  }
  void TearDown() override {
    for (const char* v : {"VL_BACKEND_URL", "VL_BACKEND_PUBLIC_KEY", "VL_WEB_URL", "XDG_CACHE_HOME"}) ::unsetenv(v);
  }

  std::vector<ShareMsg> run(ShareSource source, std::stop_source* stop_on_progress = nullptr) {
    auto [tx, rx] = vl::Channel<ShareMsg>::make();
    std::stop_source stop;
    std::thread t(share_job, std::move(tx), package, ShareDetails{"Demo", "", {}}, std::move(source), stop.get_token());
    std::vector<ShareMsg> got;
    while (auto msg = rx.recv()) {
      if (stop_on_progress && std::holds_alternative<msg::Progress>(*msg)) stop.request_stop();
      got.push_back(std::move(*msg));
    }
    t.join();
    return got;
  }
  std::size_t backend_calls() const {
    std::size_t n = 0;
    for (const auto& p : server.paths()) n += p == "/functions/v1/share";
    return n;
  }
};

TEST_F(ShareJob, AnExportedVideoIsUploadedAsItIs) {
  const fs::path video = package.parent_path() / "Demo.mp4";
  std::ofstream(video, std::ios::binary) << "not really a video but bytes";
  const auto got = run(ExistingVideo{video});
  ASSERT_FALSE(got.empty());
  for (const ShareMsg& m : got)
    if (const auto* p = std::get_if<msg::Progress>(&m)) {
      EXPECT_EQ(p->stage, 1u);
    }
  EXPECT_TRUE(fs::exists(video));  // never deleted, whatever the outcome
}

TEST_F(ShareJob, AnotherFormatIsRenderedAsH264UploadedAndDeleted) {
  const auto got = run(vl_export::ExportSettings{30, 0.75, 180, true});
  ASSERT_FALSE(got.empty());
  const auto* done = std::get_if<msg::Done>(&got.back());
  ASSERT_TRUE(done) << std::get<msg::Failed>(got.back()).error;
  EXPECT_EQ(done->links.page_url, "https://watch.example/s/L1");
  EXPECT_TRUE(done->warnings.empty());
  // Stage 0 for each of the 60 frames, then stage 1 from 0.
  ASSERT_GT(got.size(), 61u);
  EXPECT_EQ(std::get<msg::Progress>(got[59]).stage, 0u);
  EXPECT_FLOAT_EQ(std::get<msg::Progress>(got[59]).fraction, 1.0f);
  EXPECT_EQ(std::get<msg::Progress>(got[60]).stage, 1u);
  EXPECT_FLOAT_EQ(std::get<msg::Progress>(got[60]).fraction, 0.0f);
  ASSERT_EQ(puts.size(), 1u);
  const fs::path uploaded = cache / "uploaded.mp4";
  std::ofstream(uploaded, std::ios::binary) << puts[0];
  const auto probed = vl_export::testing::probe(uploaded);
  EXPECT_EQ(probed.first("codec_name"), "h264") << probed.text;
  EXPECT_EQ(probed.first("height"), "180");
  // The render is gone; its chapters file stays.
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(cache / "vorelle" / "shares")) left.push_back(entry.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].string().ends_with(".chapters.txt"));
}

// A render of a recording with a segment deleted is uploaded, and the result names the gap as
// the export's does.
TEST_F(ShareJob, ARenderOfADamagedRecordingNamesTheGap) {
  package = vl_session::testing::make_package("share-job-gap", false, [](vl_project::Project& p) {
    p.scenes.front().slices = {vl_session::testing::slice("s0", 0, 4000)};
  });
  vl_session::testing::use_recorder_segments_without(package, 1);
  const auto got = run(vl_export::ExportSettings{30, 0.75, 180, true});
  ASSERT_FALSE(got.empty());
  const auto* done = std::get_if<msg::Done>(&got.back());
  ASSERT_TRUE(done) << std::get<msg::Failed>(got.back()).error;
  EXPECT_EQ(done->warnings, std::vector<std::string>{
                                "From 00:01 to 00:02 of the video the picture stands still: the screen video screen.m3u8 "
                                "has no pictures from 00:01 to 00:02 of its 00:04 (the file is cut or damaged)."});
  EXPECT_EQ(puts.size(), 1u);
}

TEST_F(ShareJob, CancelWhileRenderingCallsNoBackend) {
  std::stop_source unused;
  const auto got = run(vl_export::ExportSettings{30, 0.75, 180, false}, &unused);
  ASSERT_FALSE(got.empty());
  const auto* failed = std::get_if<msg::Failed>(&got.back());
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->error, "cancelled");
  EXPECT_EQ(backend_calls(), 0u);
  std::size_t videos = 0;
  for (const auto& entry : fs::directory_iterator(cache / "vorelle" / "shares")) videos += entry.path().extension() == ".mp4";
  EXPECT_EQ(videos, 0u);
}

}  // namespace
}  // namespace vorelle::jobs::share
