// What names a Loom video, and a Loom link made a new project on the fake Loom server: looked
// up, downloaded beside the recordings, converted and packaged.
#include "vl_import/loom_import.h"

#include <gtest/gtest.h>

#include <thread>

#include "media_probe.h"
#include "import_fixture.h"
#include "vl_capture/testing/loom_server.h"
#include "vl_json/text_reader.h"
#include "vl_session/preview_picture.h"

namespace vl_import {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vl_capture::testing::LoomServer;

const std::string kId = "0123456789abcdef0123456789abcdef";
// The id is 32 hex digits, with a title part in front of it that parsing has to skip.
const std::string kLink = "https://www.loom.com/share/demo-" + kId;

// The fixed clock makes the download folder's name predictable, so the tests can spell it out.
struct LoomPlaces : testing::ImportFixture {
  std::filesystem::path downloads() const {
    return places.recordings / (std::string("Loom download ") + testing::kImportTime);
  }
};

// The accepted forms have spaces around them, no scheme, an upper-case host, a title before the
// id, or a query and fragment. Ids of 15 and 65 characters, another path word and other hosts are
// refused, among them one that merely ends in loom.com. An accepted link comes back as typed, less
// the outer spaces.
TEST(LoomImport, LoomLinks) {
  const std::string id32(32, 'a');
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"  https://www.loom.com/share/" + id32 + "  ", "https://www.loom.com/share/" + id32},
      {"loom.com/embed/" + id32 + "?t=3#x", "loom.com/embed/" + id32 + "?t=3#x"},
      {"http://LOOM.com/v/My-demo-video-" + id32, "http://LOOM.com/v/My-demo-video-" + id32},
      {"https://loom.com/share/" + std::string(15, 'a'), std::nullopt},
      {"https://loom.com/share/" + std::string(65, 'a'), std::nullopt},
      {"https://loom.com/watch/" + id32, std::nullopt},
      {"https://notloom.com/share/" + id32, std::nullopt},
      {"https://example.com/share/" + id32, std::nullopt},
      {"hello", std::nullopt},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(loom_link(in), out);
  }
}

TEST(LoomImport, MadeFromTheMp4AndFromTheHlsPlaylist) {
  for (const bool hls : {false, true}) {
    SCOPED_TRACE(hls ? "hls" : "mp4");
    LoomServer loom;
    LoomPlaces p;
    // The colon and question mark show that the title is made fit for a file name: it becomes
    // "Team demo".
    loom.video(kId, vl_json::parse(R"({"name":"Team: demo?","downloadable":true,"download_enabled":true})").value());
    loom.offer(kId, hls ? loom.serve_hls(kId) : loom.serve_mp4(kId));
    OpenProgress progress;
    std::vector<std::uint64_t> seen;
    // Samples done from a second thread and stores it when it changes. This thread alone touches
    // seen until the join, so the checks after it read the list without a race.
    std::jthread watch([&](std::stop_token stop) {
      while (!stop.stop_requested()) {
        if (seen.empty() || seen.back() != progress.done) seen.push_back(progress.done);
        std::this_thread::sleep_for(1ms);
      }
    });
    auto made = import_loom_link(kLink, progress, p.places);
    watch.request_stop();
    watch.join();
    ASSERT_TRUE(made) << made.error().text();
    // The preview is written in the background and may outlast the import; after this wait the
    // checks look at a settled project.
    vl_session::preview::wait_for_pending_writes(30s);
    EXPECT_EQ(progress.total, 1000u);
    EXPECT_EQ(progress.done, 1000u);
    for (std::uint64_t d : seen) EXPECT_LE(d, 1000u);
    // Sorted samples show that done does not fall back when the conversion takes over from the
    // download.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    // The download stays beside the recordings under the title's safe name.
    const fs::path file = p.downloads() / "Team demo.mp4";
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(p.downloads() / "Team demo.mp4.part"));
    const auto screen = vl_capture::testing::probe(*made / "recording/channel-1-display-0.m3u8");
    EXPECT_EQ(vl_capture::testing::number(screen, "width"), 160);
    EXPECT_EQ(vl_capture::testing::number(screen, "height"), 120);
    EXPECT_NEAR(vl_capture::testing::number(screen, "duration"), vl_capture::testing::LoomMedia::kSeconds, 0.25);
    EXPECT_TRUE(fs::exists(*made / "recording/channel-2-microphone-0.m4a"));
    // The project is named after the downloaded file's stem, not after the link or the id.
    EXPECT_EQ(made->filename(), "Team demo.vorelle");
  }
}

// Each block has places of its own, so folders left by one do not show in another. The expected
// texts include the prefix for the error's kind, such as "capture: ".
TEST(LoomImport, RefusalsAndFailedDownloads) {
  const std::string downloads_off =
      "capture: The owner of this Loom video turned downloads off. In Loom, turn on \u201CAllow downloads\u201D for it "
      "(or ask its owner to), then import it again.";
  {
    LoomServer loom;
    LoomPlaces p;
    loom.video(kId, vl_json::parse(R"({"name":"x","downloadable":false})").value());
    OpenProgress progress;
    auto made = import_loom_link(kLink, progress, p.places);
    EXPECT_EQ(made ? "made" : made.error().text(), downloads_off);
    EXPECT_FALSE(fs::exists(p.places.recordings));  // ended before any folder was made
  }
  {
    // No server is started here: the link fails to parse before a lookup is made.
    LoomPlaces p;
    OpenProgress progress;
    auto made = import_loom_link("https://example.com/share/" + kId, progress, p.places);
    EXPECT_EQ(made ? "made" : made.error().text(),
              "invalid configuration: that is not a Loom video link (loom.com/share/\u2026)");
  }
  {
    // The file goes away while downloading: the partial file is removed, the folder stays.
    LoomServer loom;
    LoomPlaces p;
    loom.video(kId, vl_json::parse(R"({"name":"x"})").value());
    loom.offer(kId, loom.url("/media/missing.mp4"));
    OpenProgress progress;
    auto made = import_loom_link(kLink, progress, p.places);
    ASSERT_FALSE(made);
    EXPECT_TRUE(fs::is_directory(p.downloads()));
    EXPECT_TRUE(fs::is_empty(p.downloads()));
  }
  {
    // A cancel during the download ends as "cancelled", with no partial file.
    LoomServer loom;
    LoomPlaces p;
    loom.video(kId, vl_json::parse(R"({"name":"x"})").value());
    loom.offer(kId, loom.serve_hls(kId));
    OpenProgress progress;
    // Cancelled before the import begins. The lookups are given no cancel flag, so the download is
    // the first step to get it, after the folder was made.
    progress.cancel.request_stop();
    auto made = import_loom_link(kLink, progress, p.places);
    EXPECT_EQ(made ? "made" : made.error().text(), "capture: cancelled");
    // The right text is not enough: cancelled() has to recognise the cause as well, which it does
    // by comparing the error itself.
    EXPECT_TRUE(made ? false : made.error().cancelled());
    EXPECT_TRUE(fs::is_empty(p.downloads()));
  }
}

}  // namespace
}  // namespace vl_import
