// The photo and picture workers and the My voice worker, each body run on the test's thread
// against a local server standing for the backend and the picture hosts (over TLS for the
// pictures): the photo search's reply forms, the picture loop's cache and limit, a receiver
// that is gone, and the order of the My voice job's messages.
#include "app/editor/panels/sidebar/photo_jobs.h"
#include "app/jobs/make_voice_job.h"
#include "support/library_hosts.h"
#include "vl_services/unsplash/photos.h"
#include "vl_tts/wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace vorelle::sidebar {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::Reply;
using vl_http::testing::TestServer;

using vorelle::testing::LibraryHosts;

// Every message a finished worker left in its channel.
template <class Msg>
std::vector<Msg> drained(vl::Receiver<Msg>& rx) {
  std::vector<Msg> out;
  while (auto m = rx.try_recv()) out.push_back(std::move(*m));
  return out;
}

template <class Msg, class Body>
std::vector<Msg> run_worker(Body&& body) {
  auto [tx, rx] = vl::channel<Msg>();
  body(jobs::share_sender(std::move(tx)));
  return drained(rx);
}

std::string photo_json(const std::string& id) {
  return R"({"id": ")" + id + R"(", "thumb": "t", "full": "f", "downloadLocation": "d", "color": null})";
}

TEST(LibraryWorkers, ThePhotoSearchReadsEachReplyForm) {
  LibraryHosts h{"library-workers"};
  struct Case {
    std::string reply;
    std::optional<std::pair<std::vector<std::string>, std::uint32_t>> read;  // ids and pages
    std::string error_start = {};
  };
  const std::vector<Case> cases = {
      {R"({"results": [)" + photo_json("a") + R"(], "totalPages": 4, "other": [1]})", {{{"a"}, 4}}},
      {"[[" + photo_json("a") + "," + photo_json("b") + "], 2]", {{{"a", "b"}, 2}}},
      {R"({"results": []})", {{{}, 0}}},
      {R"({"totalPages": 3})", std::nullopt, "unexpected reply: missing field `results`"},
      {R"({"results": [], "totalPages": 1, "results": []})", std::nullopt, "unexpected reply: duplicate field `results`"},
      {"[[], 2, 3]", std::nullopt, "unexpected reply: "},
      {R"({"results": [{"id": "a", "full": "f", "downloadLocation": "d"}]})", std::nullopt,
       "unexpected reply: missing field `thumb`"},
      {"not json", std::nullopt, "Failed to read JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    h.server.reply("/functions/v1/unsplash", {200, c.reply});
    auto got = run_worker<unsplash::PhotoSearchMsg>([&](auto tx) { unsplash::search_worker(tx, "", 1, h.repaint); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(h.repainted());
    if (c.read) {
      auto* reply = std::get_if<vl_services::music::SearchReply<unsplash::Photo>>(&got[0]);
      ASSERT_TRUE(reply) << std::get<std::string>(got[0]);
      std::vector<std::string> ids;
      for (const auto& p : reply->results) ids.push_back(p.id);
      EXPECT_EQ(ids, c.read->first);
      EXPECT_EQ(reply->total_pages, c.read->second);
    } else {
      auto* text = std::get_if<std::string>(&got[0]);
      ASSERT_TRUE(text);
      EXPECT_TRUE(text->starts_with(c.error_start)) << *text;
    }
  }
  // The query goes out exactly as given, the empty one (browsing) included.
  auto requests = h.server.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].body, R"({"query":"","page":1})");
  (void)run_worker<unsplash::PhotoSearchMsg>([&](auto tx) { unsplash::search_worker(tx, "sea", 3, nullptr); });
  EXPECT_EQ(h.server.requests().back().body, R"({"query":"sea","page":3})");

  h.server.reply("/functions/v1/unsplash", {404, "{}"});
  auto missing = run_worker<unsplash::PhotoSearchMsg>([&](auto tx) { unsplash::search_worker(tx, "", 1, nullptr); });
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(std::get<std::string>(missing[0]), "the unsplash service is not available yet");
}

// Covers and thumbnails share one loop and differ in their file names and limits: a picture on
// disk is sent without a request even though its link is dead, one over the limit is skipped
// and the next still comes, and an id given twice is fetched once and sent twice.
TEST(LibraryWorkers, PicturesOnDiskAreSentUnaskedAndOversizedOnesSkipped) {
  LibraryHosts h{"library-workers"};
  struct Kind {
    const char* name;
    std::size_t limit;
    std::string (*stem)(std::string_view);
    void (*run)(jobs::SharedSender<PictureMsg>, fs::path, PictureLinks, Repaint);
  };
  const Kind kinds[] = {
      {"covers", 2'097'152, vl_services::download::safe_file_stem,
       [](jobs::SharedSender<PictureMsg> tx, fs::path folder, PictureLinks links, Repaint r) {
         cover_worker(std::move(tx), std::move(links), std::move(folder), std::move(r));
       }},
      {"thumbnails", 4'194'304, vl_services::unsplash::image_file_name, unsplash::fetch_thumbnails_worker},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    const std::string at = std::string("/") + k.name;
    const fs::path folder = h.root / k.name / "nested";
    const std::string jpg = vl_http::testing::patterned_bytes(5000);
    h.server.reply(at + "/big.jpg", {200, vl_http::testing::patterned_bytes(k.limit + 1)});
    h.server.reply(at + "/ok.jpg", {200, jpg});
    fs::create_directories(folder);
    std::ofstream(folder / (k.stem("kept-1") + ".jpg")) << "old";
    const PictureLinks links = {{"kept-1", h.server.url(at + "/gone.jpg")},
                                {"big", h.server.url(at + "/big.jpg")},
                                {"ok 2", h.server.url(at + "/ok.jpg")},
                                {"ok 2", h.server.url(at + "/ok.jpg")}};
    const auto before = h.server.requests().size();
    auto got = run_worker<PictureMsg>([&](auto tx) { k.run(tx, folder, links, h.repaint); });
    const fs::path ok = folder / (k.stem("ok 2") + ".jpg");
    EXPECT_EQ(got, (std::vector<PictureMsg>{{"kept-1", folder / (k.stem("kept-1") + ".jpg")}, {"ok 2", ok}, {"ok 2", ok}}));
    EXPECT_EQ(vl_http::testing::read_file(ok), jpg);
    EXPECT_EQ(vl_http::testing::read_file(folder / (k.stem("kept-1") + ".jpg")), "old");
    EXPECT_FALSE(fs::exists(folder / (k.stem("big") + ".jpg")));
    auto paths = h.server.paths();
    paths.erase(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(paths, (std::vector<std::string>{at + "/big.jpg", at + "/ok.jpg"}));
    EXPECT_TRUE(h.repainted());
  }
}

// A panel that dropped its channel (a newer search, a closed section) gets nothing, yet what the
// worker downloaded stays for later runs.
TEST(LibraryWorkers, AGoneReceiversFilesAreKept) {
  LibraryHosts h{"library-workers"};
  const std::string jpg = vl_http::testing::patterned_bytes(3000);
  h.server.reply("/thumb/p1.jpg", {200, jpg});
  h.server.reply("/functions/v1/unsplash", {200, R"({"url": ")" + h.server.url("/full/p1") + R"("})"});
  h.server.reply("/full/p1?w=3840&fm=jpg&q=85", {200, jpg});
  const fs::path folder = *vl_services::unsplash::cache_dir();
  unsplash::Photo photo;
  photo.id = "p1";
  photo.full = h.server.url("/full/p1");
  photo.download_location = "loc-1";

  {
    auto [tx, rx] = vl::channel<PictureMsg>();
    { auto gone = std::move(rx); }  // the receiver is gone before the worker sends
    unsplash::fetch_thumbnails_worker(jobs::share_sender(std::move(tx)), folder, {{"p1", h.server.url("/thumb/p1.jpg")}},
                                      h.repaint);
  }
  EXPECT_EQ(vl_http::testing::read_file(folder / "p1.jpg"), jpg);
  EXPECT_TRUE(h.repainted());
  {
    auto [tx, rx] = vl::channel<unsplash::PhotoDownloadMsg>();
    { auto gone = std::move(rx); }
    unsplash::download_photo_worker(jobs::share_sender(std::move(tx)), photo, folder,
                                    std::make_shared<vl_services::download::ProgressCell>(-1.0f), h.repaint);
  }
  EXPECT_EQ(vl_http::testing::read_file(folder / "unsplash-p1.jpg"), jpg);

  // With the panel listening: the photo and its file name, the fraction at its end.
  auto progress = std::make_shared<vl_services::download::ProgressCell>(-1.0f);
  fs::remove(folder / "unsplash-p1.jpg");
  auto got = run_worker<unsplash::PhotoDownloadMsg>(
      [&](auto tx) { unsplash::download_photo_worker(tx, photo, folder, progress, h.repaint); });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], unsplash::PhotoDownloadMsg(unsplash::DownloadedPhoto{photo, "unsplash-p1.jpg"}));
  EXPECT_EQ(progress->load(), 1.0f);
  EXPECT_TRUE(h.repainted());
  EXPECT_EQ(h.server.requests().back().path, "/full/p1?w=3840&fm=jpg&q=85");
}

// The My voice worker's Done is the channel's last message, after the job's own; it comes even
// when the job fails (here the voice model cannot be fetched).
TEST(LibraryWorkers, MyVoiceDoneComesAfterTheJobsMessages) {
  LibraryHosts h{"library-workers"};
  std::vector<float> twelve_seconds(12 * 24'000);
  for (std::size_t i = 0; i < twelve_seconds.size(); ++i)
    twelve_seconds[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 2 * M_PI * 220 / 24'000));
  const fs::path take = h.root / "take.wav";
  ASSERT_TRUE(vl_tts::write_wav(twelve_seconds, take));
  auto [tx, rx] = vl::channel<jobs::MyVoiceMsg>();
  jobs::make_voice_worker({{take}, "Me", std::nullopt, false}, std::move(tx));
  const auto got = drained(rx);
  ASSERT_GE(got.size(), 2u);
  ASSERT_TRUE(std::holds_alternative<jobs::msg::Stage>(got.front()));
  EXPECT_EQ(std::get<jobs::msg::Stage>(got.front()).stage, 0);
  const auto* done = std::get_if<jobs::msg::Outcome>(&got.back());
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->failed);
  EXPECT_TRUE(done->text.starts_with("Could not download the voice model: ")) << done->text;
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const auto& m) { return std::holds_alternative<jobs::msg::Outcome>(m); }),
            1);
}

}  // namespace
}  // namespace vorelle::sidebar
