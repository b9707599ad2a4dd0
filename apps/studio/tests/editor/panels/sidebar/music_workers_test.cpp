// The music section's workers against the local server: searches replaced and paged, the cover
// map, the job marker, the recent list, a worker that ends without a word and a stalled server.
#include "app/editor/panels/sidebar/music_jobs.h"
#include "support/library_hosts.h"
#include "vl_services/music/library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace vorelle::sidebar {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::Cut;
using vl_http::testing::Recorded;
using vl_http::testing::Reply;
using vl_http::testing::TestServer;

// The backend and Jamendo's hosts on the local server.
struct MusicServer : vorelle::testing::LibraryHosts {
  MusicServer() : LibraryHosts("music-workers") {}
  std::string track_json(const std::string& id) const {
    // The JSON is put together by hand, so an id must not hold a quote or a backslash. The id
    // "q-p1" gives the name "Song q-p1" and the file links /t/q-p1.mp3 and /c/q-p1.jpg on the
    // local server, while the licence link is an https one on the fixture's host.
    return R"({"id": ")" + id + R"(", "name": "Song )" + id + R"(", "artist": "A", "download": ")" +
           server.url("/t/" + id + ".mp3") + R"(", "image": ")" + server.url("/c/" + id + ".jpg") +
           R"(", "licenseUrl": "https://)" + host + R"(/licenses/by/3.0/"})";
  }
  // A backend whose reply names the query and page it was asked for.
  void answer_searches(std::chrono::milliseconds slow_for_first = std::chrono::milliseconds{0}) {
    // The handler captures `this` to build its links, so the fixture must outlive the requests it
    // answers.
    server.respond("/functions/v1/jamendo", [this, slow_for_first](const Recorded& r) {
      if (r.body.find("\"oops\"") != std::string::npos) return Reply{200, R"({"oops": 1})"};
      // The quotes are part of the match. The query " first " is recognised only if it was trimmed
      // before sending; otherwise it would be answered at once as an ordinary query.
      const bool first = r.body.find("\"first\"") != std::string::npos;
      // The page is the single character after the seven of "page":, so this reads pages 1 to 9 in
      // a body with no space after the colon. A body with "page":2 gives the id "q-p2".
      const std::string page = r.body.substr(r.body.find("\"page\":") + 7, 1);
      Reply reply{200, R"({"results": [)" + track_json((first ? "first-p" : "q-p") + page) + R"(], "totalPages": 3})"};
      // Only the first query is slowed, which lets a search started later be answered sooner.
      if (first) reply.delay = slow_for_first;
      return reply;
    });
  }
};

// Polls like the frames do until `done`; false after 20 s.
template <class Done>
bool poll_until(MusicPanelState& state, const Repaint& repaint, Done done, std::vector<std::string>* files = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    // The poll comes before the check, so `done` sees the state this very poll changed. A finished
    // file's name is returned by one poll only, so it is collected here or lost to the caller.
    if (auto file = poll_music_jobs(state, repaint); file && files) files->push_back(*file);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::vector<std::string> ids(const std::vector<Track>& tracks) {
  std::vector<std::string> out;
  for (const Track& t : tracks) out.push_back(t.id);
  return out;
}

TEST(MusicWorkers, ANewSearchReplacesTheRunningOneAndPagesAppend) {
  MusicServer s;
  // The first reply is held for 300 ms, so the second search starts and can finish while the first
  // is still unanswered.
  s.answer_searches(std::chrono::milliseconds(300));
  MusicPanelState state;
  state.query = " first ";
  start_search(state, s.repaint, 1);
  state.query = "second";
  // Starting again without a poll in between leaves the first search no chance to deliver. The
  // results must then hold the second query's page alone.
  start_search(state, s.repaint, 1);
  ASSERT_TRUE(poll_until(state, s.repaint, [&] { return !music_busy(state); }));
  EXPECT_EQ(ids(state.results), std::vector<std::string>{"q-p1"});
  // The query is unchanged and the page is 2, so the tracks are added after those of page 1
  // instead of taking their place.
  start_search(state, s.repaint, 2);
  ASSERT_TRUE(poll_until(state, s.repaint, [&] { return !music_busy(state); }));
  EXPECT_EQ(ids(state.results), (std::vector<std::string>{"q-p1", "q-p2"}));
  EXPECT_EQ(state.loaded_page, 2u);
  EXPECT_EQ(state.total_pages, 3u);
  // The overtaken search's reply never arrives, even after it was sent.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // The 400 ms wait outlasts the 300 ms delay, so a late reply would be ready by now, and this
  // poll is the one that would let it into the results.
  poll_music_jobs(state, s.repaint);
  EXPECT_EQ(ids(state.results), (std::vector<std::string>{"q-p1", "q-p2"}));

  state.query = "oops";
  start_search(state, s.repaint, 1);
  ASSERT_TRUE(poll_until(state, s.repaint, [&] { return !music_busy(state); }));
  // The reply was valid JSON with status 200, so the notice comes from reading its fields and not
  // from the transfer.
  EXPECT_EQ(state.notice, "unexpected reply: missing field `results`");
}

TEST(MusicWorkers, CoversFillTheMapOnceAndCachedOnesCostNoRequest) {
  MusicServer s;
  const std::string jpg = vl_http::testing::patterned_bytes(3000);
  s.server.reply("/c/1.jpg", {200, jpg});
  s.server.reply("/c/2.jpg", Reply{200, jpg, std::nullopt, Cut::None});
  MusicPanelState state;
  std::vector<Track> tracks(3);
  tracks[0].id = "1";
  tracks[0].image = s.server.url("/c/1.jpg");
  tracks[1].id = "2";
  tracks[1].image = s.server.url("/c/2.jpg");
  tracks[2].id = "3";
  tracks[2].image = "http://" + s.host + "/c/3.jpg";  // not a Jamendo link
  fetch_covers(state, s.repaint, tracks);
  fetch_covers(state, s.repaint, tracks);  // the same ids are under way: no second job
  // Three tracks share one job, and the second call adds none because their ids are already being
  // fetched.
  EXPECT_EQ(state.cover_jobs.size(), 1u);
  ASSERT_TRUE(poll_until(state, s.repaint, [&] { return state.cover_jobs.empty(); }));
  // Two entries for three tracks: the third link is refused and leaves no empty entry behind. The
  // size is checked before the lookup below, since operator[] would add a missing key.
  ASSERT_EQ(state.covers.size(), 2u);
  const fs::path cover = s.root / "cache" / "vorelle" / "Vorelle" / "cache" / "jamendo" / "1.jpg";
  EXPECT_EQ(state.covers["1"], cover);
  EXPECT_EQ(vl_http::testing::read_file(cover), jpg);
  // Nothing starts this time, not even for id 3, which has no cover: an id that was tried once is
  // not tried again by the same state.
  fetch_covers(state, s.repaint, tracks);
  EXPECT_TRUE(state.cover_jobs.empty());

  // A later run of the program finds the files in the cache without asking the server.
  const auto asked = s.server.requests().size();
  // A new state remembers no ids, so it has to start a job again. Only the files on disk can spare
  // the requests, and the unchanged request count shows that they do.
  MusicPanelState later;
  fetch_covers(later, s.repaint, tracks);
  ASSERT_TRUE(poll_until(later, s.repaint, [&] { return later.cover_jobs.empty(); }));
  EXPECT_EQ(later.covers.size(), 2u);
  EXPECT_EQ(s.server.requests().size(), asked);
}

TEST(MusicWorkers, ATrackDownloadMarksTheJobAndEntersTheRecentList) {
  MusicServer s;
  std::string mp3 = "ID3" + vl_http::testing::patterned_bytes(4000);
  Reply chunked{200, mp3};
  chunked.chunked = true;  // no length: the progress stays indeterminate
  s.server.reply("/t/7.mp3", chunked);
  const fs::path assets = s.root / "assets";
  MusicPanelState state;
  Track t;
  t.id = "7";
  t.name = "Seven";
  t.artist = "A";
  t.download = s.server.url("/t/7.mp3");
  t.license_url = "https://" + s.host + "/licenses/by/3.0/";
  ASSERT_TRUE(start_track_download(state, s.repaint, t, assets));
  // The marker is set by the start call itself, before any poll, so the row of track 7 can show
  // its progress in the same frame.
  EXPECT_EQ(state.job_marker, JobMarker(std::string("7")));
  EXPECT_FALSE(start_link_import(state, s.repaint, assets));  // one job at a time
  std::vector<std::string> files;
  ASSERT_TRUE(poll_until(state, s.repaint, [&] { return !music_busy(state); }, &files));
  EXPECT_EQ(files, std::vector<std::string>{"jamendo_7.mp3"});
  // The progress value can still be read after the job is gone, and -1 is what it holds when no
  // fraction was ever known.
  EXPECT_EQ(state.progress->load(), -1.0f);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(state.job_marker));
  EXPECT_FALSE(state.downloading);
  // The list is loaded from disk here, so this shows that the entry was saved and not merely kept
  // in the panel's state.
  EXPECT_EQ(ids(vl_services::music::Library::load().recent), std::vector<std::string>{"7"});

  t.license_url = "https://" + s.host + "/licenses/by-nd/3.0/";
  // The start call still answers true for a licence that is refused. The refusal comes back
  // through the job, as a notice on a later poll.
  ASSERT_TRUE(start_track_download(state, s.repaint, t, assets));
  ASSERT_TRUE(poll_until(state, s.repaint, [&] { return !music_busy(state); }));
  EXPECT_EQ(state.notice, "this track's licence does not allow it under a video");

  state.link_text = "ftp://x";
  ASSERT_TRUE(start_link_import(state, s.repaint, assets));
  EXPECT_EQ(state.job_marker, JobMarker(LinkImport{}));
  ASSERT_TRUE(poll_until(state, s.repaint, [&] { return !music_busy(state); }));
  // A link import reports to its own field and not to the notice, and the text typed stays in
  // place to be corrected.
  EXPECT_EQ(state.link_error, "Paste a link that starts with https://");
  EXPECT_EQ(state.link_text, "ftp://x");
}

TEST(MusicWorkers, AWorkerThatEndsWithoutAWordEndsItsSearchOrJob) {
  MusicPanelState state;
  {
    // The receiver is moved into the state and the sender dies at the end of the block, so the
    // channel is closed with nothing in it, just as a worker that vanished would leave it.
    auto [tx, rx] = vl::channel<SearchMsg>();
    state.search.emplace(std::move(rx));
  }
  {
    auto [tx, rx] = vl::channel<JobMsg>();
    state.job.emplace(std::move(rx));
    // The marker tells whose job was lost. With a link import the message goes to `link_error`,
    // while the lost search uses `notice`.
    state.job_marker = LinkImport{};
  }
  // One poll has to end both the search and the job, and it returns no file for either.
  EXPECT_FALSE(poll_music_jobs(state, nullptr));
  EXPECT_FALSE(music_busy(state));
  EXPECT_TRUE(state.notice.has_value());
  EXPECT_TRUE(state.link_error.has_value());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(state.job_marker));
}

TEST(MusicWorkers, AStalledServerNeverHoldsTheFrame) {
  MusicServer s;
  // The search stalls once its headers are out and the download in the middle of its body, so both
  // workers are left waiting at different points of a reply.
  s.server.reply("/functions/v1/jamendo", {200, "{", "100", Cut::StallAfterHeaders});
  s.server.reply("/t/9.mp3", {200, "ID3", "5000", Cut::StallMidBody});
  MusicPanelState state;
  start_search(state, s.repaint, 1);
  Track t;
  t.id = "9";
  t.download = s.server.url("/t/9.mp3");
  t.license_url = "https://" + s.host + "/licenses/by/3.0/";
  ASSERT_TRUE(start_track_download(state, s.repaint, t, s.root / "assets"));
  for (int frame = 0; frame < 50; ++frame) {
    EXPECT_FALSE(poll_music_jobs(state, s.repaint));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // If a poll waited for its worker, the loop above would hang instead of reaching this line.
  EXPECT_TRUE(music_busy(state));  // still running, and every poll came straight back
  EXPECT_TRUE(state.search && state.job);
  // Workers are detached: one still reading when the test program exits would race its teardown.
  s.server.end_stalls();
  // Only the end of both workers matters here, so whether they succeeded is not checked.
  EXPECT_TRUE(poll_until(state, s.repaint, [&] { return !music_busy(state); }));
}

TEST(MusicWorkers, TheLibraryIsReadAgainOnlyWhenItsFileChanged) {
  MusicServer s;
  MusicPanelState state;
  refresh_library(state);
  EXPECT_TRUE(state.library_stamp.has_value());
  EXPECT_TRUE(state.favorites.empty());
  vl_services::music::Library other;
  Track t;
  t.id = "5";
  // The favourite is saved through a separate Library object, so the panel can learn of it only
  // from the file.
  other.set_favourite(t, true);
  refresh_library(state);
  EXPECT_EQ(ids(state.favorites), std::vector<std::string>{"5"});
  // Emptying the list by hand makes a second reading visible: were the file read again, "5" would
  // be back.
  state.favorites.clear();
  refresh_library(state);  // same stamp: not read again
  EXPECT_TRUE(state.favorites.empty());
  fs::remove(*vl_services::music::library_file());
  state.favorites = {t};
  // A file that disappeared counts as a change too, so the favourite planted above is dropped.
  refresh_library(state);
  EXPECT_TRUE(state.favorites.empty());
}

}  // namespace
}  // namespace vorelle::sidebar
