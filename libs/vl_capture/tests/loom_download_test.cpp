/*
 * Runs the Loom downloads, a direct MP4 and an HLS playlist joined into one MP4, against a local
 * LoomServer. A test registers its replies by path, calls the download with a destination, a
 * progress callback and a cancel flag, and then compares the outcome with what the server
 * recorded. Failures are told apart by their exact text, so rewording an error in the downloader
 * breaks these tests. The HLS tests also check that the path beside the destination,
 * clip.mp4.parts, is gone after success, failure and cancel alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "media_probe.h"
#include "test_folder.h"
#include "vl_capture/loom_download.h"
#include "vl_capture/testing/loom_server.h"
#include "vl_http/testing/payload.h"

namespace vl_capture {
namespace {

using testing::LoomServer;
using vl_http::testing::Cut;
using vl_http::testing::Recorded;
using vl_http::testing::Reply;

// The fractions a download reported, in order.
struct Reports {
  // Guards seen while a download reports. The tests read seen without the lock, which holds
  // because they do so after the download call has returned.
  std::mutex mutex;
  std::vector<double> seen;
  // The returned function keeps a pointer to this object, so a Reports must outlive the download
  // it is handed to.
  loom::Progress callback() {
    return [this](double f) {
      std::lock_guard lock(mutex);
      seen.push_back(f);
    };
  }
};

// A media playlist of `count` parts named seg<i>.ts beside it.
std::string media_playlist(int count, const std::string& prefix = "") {
  // The names are relative, so a part is fetched from beside the playlist unless prefix says
  // otherwise. A count of 2 gives seg0.ts and seg1.ts, one second each.
  std::string text = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n";
  for (int i = 0; i < count; ++i) text += "#EXTINF:1,\n" + prefix + "seg" + std::to_string(i) + ".ts\n";
  return text + "#EXT-X-ENDLIST\n";
}

// Content-Length decides both success and progress. What arrived stays in the destination even
// when the download fails: 999 of 1000 announced bytes leave a 999 byte file, a last report of
// 0.999 and the "stopped" error. With 1001 bytes sent and 1000 announced, reading ends at 1000 and
// the download succeeds.
TEST(LoomDownload, DirectDownloadAgainstContentLength) {
  const std::string body = vl_http::testing::patterned_bytes(1000);
  const std::string stopped = "capture: The download from Loom stopped before the end. Try again.";
  // Sent chunked, this reply carries no length, so there is nothing to measure a fraction against
  // and no report is expected.
  Reply chunked{200, vl_http::testing::patterned_bytes(700'000)};
  chunked.chunked = true;
  const struct {
    const char* what;
    Reply reply;
    std::string error;  // empty: succeeds
    std::size_t kept;
    std::optional<double> last_report;
  } cases[] = {
      {"no Content-Length: any length, no progress", chunked, "", 700'000, std::nullopt},
      {"exactly as announced", {200, body, "1000"}, "", 1000, 1.0},
      {"one byte short", {200, body.substr(0, 999), "1000"}, stopped, 999, 0.999},
      {"cut off midway", {200, body, std::nullopt, Cut::DropMidBody}, stopped, 500, 0.5},
      {"one byte more than announced", {200, body + "x", "1000"}, "", 1000, 1.0},
      {"refused", {403, "no"}, "capture: Loom refused the download (403). Try again in a moment.", 0, std::nullopt},
  };
  const auto folder = testing::fresh_folder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoomServer loom;
    loom.http().reply("/v.mp4", c.reply);
    const auto destination = folder / "clip.mp4.part";
    // The cases share one destination. Without this the refused case, which must keep 0 bytes,
    // would count the 1000 bytes left by the case before it.
    std::filesystem::remove(destination);
    Reports reports;
    std::atomic<bool> cancel{false};
    auto done = loom::download_mp4(loom.url("/v.mp4"), destination, reports.callback(), cancel);
    EXPECT_EQ(done ? "" : done.error().fmt(), c.error);
    // A missing file counts as 0 bytes here, so this line does not tell an absent file from an
    // empty one.
    EXPECT_EQ(std::filesystem::exists(destination) ? std::filesystem::file_size(destination) : 0, c.kept);
    EXPECT_EQ(reports.seen.empty() ? std::nullopt : std::optional(reports.seen.back()), c.last_report);
    EXPECT_TRUE(std::is_sorted(reports.seen.begin(), reports.seen.end()));
    // The direct download sends no cookie, unlike the HLS requests below.
    EXPECT_FALSE(loom.requests().at(0).header("Cookie"));
  }
}

// The size limit is met in two ways: while bytes arrive, when no length was announced, and from
// the announced length alone. Both must leave no file behind, unlike a download that merely
// stopped early.
TEST(LoomDownload, DirectDownloadStopsOnCancelAndPastTheLimit) {
  const auto folder = testing::fresh_folder();
  const auto destination = folder / "clip.mp4.part";
  LoomServer loom;
  Reply endless{200, vl_http::testing::patterned_bytes(600'000)};
  endless.chunked = true;  // nothing says how long it is
  loom.http().reply("/v.mp4", endless);
  // One byte more than 16 GiB (16 * 1024^3 = 17179869184). The body is four bytes long, so only
  // the header can cause the refusal.
  loom.http().reply("/huge.mp4", Reply{200, "tiny", "17179869185"});
  std::atomic<bool> cancel{false};

  // The last argument lowers the limit to 300'000 bytes, half of what the server sends, so that
  // the test need not move gigabytes.
  auto over = loom::download_mp4(loom.url("/v.mp4"), destination, {}, cancel, 300'000);
  ASSERT_FALSE(over);
  // The message gives the limit in whole GiB, so 300'000 bytes reads as 0.
  EXPECT_EQ(over.error().fmt(), "capture: Loom's video file is larger than 0 GiB, more than can be imported.");
  EXPECT_FALSE(std::filesystem::exists(destination));

  auto announced = loom::download_mp4(loom.url("/huge.mp4"), destination, {}, cancel);
  ASSERT_FALSE(announced);
  EXPECT_EQ(announced.error().fmt(), "capture: Loom's video file is larger than 16 GiB, more than can be imported.");
  EXPECT_FALSE(std::filesystem::exists(destination));

  // Set before the call, so the download has to notice a cancel that came before it began.
  cancel = true;
  auto cancelled = loom::download_mp4(loom.url("/v.mp4"), destination, {}, cancel);
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(cancelled.error().fmt(), "capture: cancelled");
}

TEST(LoomDownload, HlsBecomesOneMp4WithTheSourcesStreamsAndLength) {
  // The fixture is empty when ffmpeg could not make it. Stopping here names that cause instead of
  // a confusing download error later.
  ASSERT_FALSE(testing::loom_media().hls.empty()) << "ffmpeg could not make the fixture";
  const auto folder = testing::fresh_folder();
  const auto destination = folder / "clip.mp4.part";
  LoomServer loom;
  const std::string master = loom.serve_hls("abc");
  Reports reports;
  std::atomic<bool> cancel{false};
  auto done = loom::download_hls(master, destination, reports.callback(), cancel);
  ASSERT_TRUE(done) << done.error().fmt();

  // The higher BANDWIDTH variant (fMP4 with its map) and the default audio rendition (TS), and
  // nothing of the other variant or rendition.
  std::vector<std::string> fetched;
  for (const Recorded& r : loom.requests()) {
    // The query is cut off so that the checks below compare bare paths.
    fetched.push_back(r.path.substr(0, r.path.find('?')));
    // All of these requests go to the source's host, so playlists, the init segment and the parts
    // alike must carry the cookie.
    EXPECT_EQ(r.header("Cookie"), LoomServer::kCookie) << r.path;
  }
  EXPECT_EQ(fetched.front(), "/media/abc/master.m3u8");
  // The master playlist is read once; a second fetch would show up as a count of 2.
  EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "/media/abc/master.m3u8"), 1);
  for (const char* path : {"/media/abc/hi.m3u8", "/media/abc/aud.m3u8", "/media/abc/hi-init.mp4", "/media/abc/hi-0.m4s",
                           "/media/abc/hi-1.m4s", "/media/abc/aud-0.ts"})
    EXPECT_NE(std::find(fetched.begin(), fetched.end(), path), fetched.end()) << path;
  for (const std::string& path : fetched) {
    EXPECT_EQ(path.find("/lo"), std::string::npos) << path;
    EXPECT_EQ(path.find("other"), std::string::npos) << path;
  }
  ASSERT_FALSE(reports.seen.empty());
  // Fetching the parts accounts for the first 0.95 of the progress. The call itself never reports
  // 1, even when it succeeds.
  EXPECT_DOUBLE_EQ(reports.seen.back(), 0.95);
  EXPECT_TRUE(std::is_sorted(reports.seen.begin(), reports.seen.end()));
  EXPECT_FALSE(std::filesystem::exists(folder / "clip.mp4.parts"));

  const auto video = testing::probe(destination);
  EXPECT_EQ(video.at("codec_name"), "h264");
  EXPECT_EQ(video.at("width"), "160");
  EXPECT_EQ(video.at("height"), "120");
  // Segments and audio frames need not end exactly at the source's length, hence the quarter
  // second of tolerance.
  EXPECT_NEAR(testing::number(video, "duration"), testing::LoomMedia::kSeconds, 0.25);
  auto streams = vl_platform::run_to_completion(vl_platform::Command{
      "ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,codec_name", "-of", "csv=p=0", destination.string()}});
  ASSERT_TRUE(streams);
  // An exact comparison: one video stream first, one audio stream second and nothing else. It
  // fails if the audio rendition is dropped or a second variant is mixed in.
  EXPECT_EQ(streams->stdout_bytes, "h264,video\naac,audio\n");
}

TEST(LoomDownload, CancelDuringTheThirdOfTenParts) {
  const auto folder = testing::fresh_folder();
  LoomServer loom;
  // The signed query belongs to the playlist's URL. The expected paths below show that it is not
  // carried over to the parts.
  const std::string source = "/m/list.m3u8?Expires=9&Signature=s&Key-Pair-Id=k";
  loom.http().reply(source, Reply{200, media_playlist(10)});
  std::atomic<bool> cancel{false};
  for (int i = 0; i < 10; ++i) loom.http().reply("/m/seg" + std::to_string(i) + ".ts", Reply{200, "part"});
  // Replaces the plain reply just registered for seg2.ts. The flag is raised while download_hls is
  // still running and waiting for this part, which fixes the moment of the cancel without any
  // sleep.
  loom.http().respond("/m/seg2.ts", [&](const Recorded&) {
    cancel = true;
    return Reply{200, "part"};
  });
  Reports reports;
  auto done = loom::download_hls(loom.url(source), folder / "clip.mp4.part", reports.callback(), cancel);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().fmt(), "capture: cancelled");
  // The parts are fetched in order, one after another, so nothing past seg2.ts may have been asked
  // for.
  EXPECT_EQ(loom.http().paths(), (std::vector<std::string>{source, "/m/seg0.ts", "/m/seg1.ts", "/m/seg2.ts"}));
  ASSERT_FALSE(reports.seen.empty());
  // The part in flight at the cancel is still counted: 3 of 10 parts give 3 * 0.95 / 10 = 0.285.
  EXPECT_DOUBLE_EQ(reports.seen.back(), 3 * 0.95 / 10);
  EXPECT_FALSE(std::filesystem::exists(folder / "clip.mp4.parts"));
}

TEST(LoomDownload, TheCookieGoesOnlyOverHttpsToTheSourcesHost) {
  const auto folder = testing::fresh_folder();
  LoomServer loom;
  // The same server under another name: a host the playlist names that is not the source's.
  std::string elsewhere = loom.url("/x/");
  elsewhere.replace(elsewhere.find("127.0.0.1"), 9, "localhost");
  const std::string source = "/m/master.m3u8?Policy=pol&Signature=sig&Key-Pair-Id=kp";
  loom.http().reply(source, Reply{200, "#EXT-X-STREAM-INF:BANDWIDTH=1\n" + elsewhere + "list.m3u8\n"});
  // Two parts on the other host, then one back on the source's host, to show that the cookie is
  // decided per request and not dropped for good after the first foreign host. The last part
  // stands after the end tag and is still expected to be fetched.
  loom.http().reply("/x/list.m3u8", Reply{200, media_playlist(2) + "#EXTINF:1,\n" + loom.url("/m/back.ts") + "\n"});
  for (const char* part : {"/x/seg0.ts", "/x/seg1.ts", "/m/back.ts"}) loom.http().reply(part, Reply{200, "not video"});
  std::atomic<bool> cancel{false};
  auto done = loom::download_hls(loom.url(source), folder / "clip.mp4.part", {}, cancel);
  // The parts are no video: ffmpeg's last line of complaint is the error.
  ASSERT_FALSE(done);
  // Only the opening is compared, since the rest is ffmpeg's own wording.
  EXPECT_TRUE(done.error().fmt().starts_with("capture: Could not put the Loom video together: ")) << done.error().fmt();
  EXPECT_EQ(done.error().fmt().find('\n'), std::string::npos);
  const auto sent = loom.requests();
  EXPECT_EQ(loom.http().paths(), (std::vector<std::string>{source, "/x/list.m3u8", "/x/seg0.ts", "/x/seg1.ts", "/m/back.ts"}));
  for (const Recorded& r : sent) {
    SCOPED_TRACE(r.path);
    // The Host header holds the name the client used, which is the one thing that differs between
    // the two hosts here.
    const bool on_source_host = r.header("Host")->starts_with("127.0.0.1");
    EXPECT_EQ(r.header("Cookie"), on_source_host ? std::optional<std::string>(LoomServer::kCookie) : std::nullopt);
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "clip.mp4.parts"));

  // A part over plain http is refused before any part is fetched.
  loom.http().reply(source, Reply{200, media_playlist(1) + "#EXTINF:1,\nhttp://127.0.0.1:1/seg.ts\n"});
  // Replaces the master playlist with a media playlist whose first part is acceptable and whose
  // second is plain http.
  const auto before = loom.requests().size();
  auto plain = loom::download_hls(loom.url(source), folder / "clip.mp4.part", {}, cancel);
  ASSERT_FALSE(plain);
  EXPECT_EQ(plain.error().fmt(), "capture: Loom's playlist for this video names a part that is not on HTTPS.");
  // One more request means the playlist alone: seg0.ts was not fetched, so the whole list is
  // checked before the first part.
  EXPECT_EQ(loom.requests().size(), before + 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "clip.mp4.parts"));
}

// The length case is one byte over the limit, 10 * 1024 * 1024 + 1 = 10485761 against 10485760. It
// and a dropped connection are both reported as not reaching Loom, while an HTTP status is
// reported as a refusal, worded differently for the playlist and for a part.
TEST(LoomDownload, HlsFailures) {
  const auto folder = testing::fresh_folder();
  const std::string source = "/m/list.m3u8";
  const struct {
    const char* what;
    Reply playlist;
    Reply part;
    std::string error;
  } cases[] = {
      {"no parts", {200, "#EXTM3U\n#EXT-X-ENDLIST\n"}, {200}, "capture: Loom's playlist for this video is empty."},
      {"playlist refused", {404}, {200}, "capture: Loom refused the download (404). Try again in a moment."},
      {"part refused", {200, media_playlist(2)}, {503}, "capture: Loom refused part of the video (503). Try again in a moment."},
      {"playlist too long", {200, std::string(10 * 1024 * 1024 + 1, '#')}, {200},
       "capture: Could not reach Loom (the answer is longer than 10485760 bytes). Check your connection and try again."},
      {"no answer", {200, "", std::nullopt, Cut::DropBeforeAnswer}, {200},
       "capture: Could not reach Loom (Network Error). Check your connection and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoomServer loom;
    loom.http().reply(source, c.playlist);
    // Cases that fail at the playlist give a bare 200 here, as their part is not what fails.
    loom.http().reply("/m/seg0.ts", c.part);
    std::atomic<bool> cancel{false};
    auto done = loom::download_hls(loom.url(source), folder / "clip.mp4.part", {}, cancel);
    EXPECT_EQ(done ? "" : done.error().fmt(), c.error);
    EXPECT_FALSE(std::filesystem::exists(folder / "clip.mp4.parts"));
  }
}

}  // namespace
}  // namespace vl_capture
