// Jamendo searches through the local backend, and track downloads from the local file host.
#include "music_fixture.h"
#include "vl_json/print.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/jamendo.h"

#include <gtest/gtest.h>

namespace vl_services::music {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::Reply;

// Builds the body of a search reply with one result per pair of id and licence code. The hosts are
// needed because download and licence links must point at the test server to pass the host checks.
// `extra` is pasted between the closing bracket and brace, so a non-empty value has to begin with
// a comma.
std::string reply_of(const testing::MusicHosts& hosts, std::initializer_list<std::pair<std::string, std::string>> tracks,
                     std::string extra = R"(, "totalPages": 7)") {
  std::string out = R"({"results": [)";
  bool first = true;
  for (const auto& [id, code] : tracks) {
    if (!first) out += ",";
    first = false;
    // The name is encoded twice at its ampersand but once at its quotes, so a decoder that runs
    // more than one pass gives a different text from one that runs once.
    out += R"({"id": ")" + id + R"(", "name": "Tom &amp;amp; Jerry &quot;x&quot; &#039;y&#39;", "artist": "A &lt;b&gt;",)" +
           R"( "download": ")" + hosts.link("/t/" + id + ".mp3") + R"(", "licenseUrl": ")" + hosts.licence(code) + R"("})";
  }
  return out + "]" + extra + "}";
}

TEST(JamendoSearch, KeepsLicencesUsableUnderAVideoAndDecodesNames) {
  testing::MusicHosts hosts;
  hosts.server.reply("/functions/v1/jamendo",
                     {200, reply_of(hosts, {{"1", "by"}, {"2", "by-nc"}, {"3", "by-sa"}, {"4", "BY-NC"}})});
  // With the last argument false, just "by" survives of the four licences: both spellings of by-nc
  // are non-commercial, and by-sa is dropped under either setting.
  auto strict = search_jamendo("  rain  ", 2, true, false);
  ASSERT_TRUE(strict) << strict.error();
  ASSERT_EQ(strict->results.size(), 1u);
  // One decoding pass turns `&amp;amp;` into `&amp;` and stops there; a second would leave a bare
  // `&`.
  EXPECT_EQ(strict->results[0].name, "Tom &amp; Jerry \"x\" 'y'");
  EXPECT_EQ(strict->results[0].artist, "A <b>");
  // The page count is taken from the reply as it stands, not worked out again from the results
  // left after filtering.
  EXPECT_EQ(strict->total_pages, 7u);
  // The request carries the trimmed query, so the spaces around "rain" do not reach the backend.
  EXPECT_EQ(hosts.server.requests().back().body, R"({"query":"rain","page":2,"instrumental":true,"noncommercial":false})");
  auto loose = search_jamendo("", 1, false, true);
  ASSERT_TRUE(loose);
  // Now 1, 2 and 4 pass: the licence code is compared without regard to case, so "BY-NC" counts as
  // by-nc.
  EXPECT_EQ(loose->results.size(), 3u);
  EXPECT_EQ(hosts.server.requests().back().body, R"({"query":"","page":1,"instrumental":false,"noncommercial":true})");

  // Neither share-alike nor no-derivatives tracks are kept, even with non-commercial ones allowed.
  // A page filtered down to nothing is still a success, and its page count stays 7 so that a
  // caller can go on to later pages.
  hosts.server.reply("/functions/v1/jamendo", {200, reply_of(hosts, {{"3", "by-sa"}, {"5", "by-nd"}})});
  auto none = search_jamendo("x", 1, false, true);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->results.empty());
  EXPECT_EQ(none->total_pages, 7u);
}

TEST(JamendoSearch, BadRepliesAndBackendFailuresAreClearTexts) {
  testing::MusicHosts hosts;
  hosts.server.reply("/functions/v1/jamendo", {200, R"({"totalPages": 1})"});
  EXPECT_EQ(search_jamendo("x", 1, false, false).error(), "unexpected reply: missing field `results`");
  hosts.server.reply("/functions/v1/jamendo", {200, R"({"results": [{"id": 5}]})"});
  // A number in place of a string is an error for the whole reply; the id is not converted, nor
  // the one bad result skipped.
  EXPECT_EQ(search_jamendo("x", 1, false, false).error(),
            "unexpected reply: invalid type: integer `5`, expected a string");
  hosts.server.reply("/functions/v1/jamendo", {200, R"({"results": []})"});
  // `totalPages` may be absent, unlike `results`: the reply then equals a default-built one.
  EXPECT_EQ(search_jamendo("x", 1, false, false).value(), SearchReply<Track>{});
  hosts.server.reply("/functions/v1/jamendo", {404, R"({"error":"no"})"});
  // For a 404 the text is a fixed one, and the backend's own "no" does not show through.
  EXPECT_EQ(search_jamendo("x", 1, false, false).error(), "the jamendo service is not available yet");
}

TEST(JamendoSearch, LinkAndLicenceRules) {
  ::setenv("VL_JAMENDO_DOMAIN", "jamendo.test", 1);
  ::setenv("VL_CC_DOMAIN", "cc.test", 1);
  EXPECT_TRUE(is_jamendo_link("https://jamendo.test/a"));
  EXPECT_TRUE(is_jamendo_link("https://cdn.jamendo.test?x"));
  // The host must equal the domain or end in a dot followed by it, in lower case, over https and
  // without a port. "notjamendo.test" has the right ending but no dot before it, and
  // "jamendo.test.evil" has the domain in the wrong place.
  for (std::string_view no : {"http://jamendo.test/a", "https://Jamendo.test/a", "https://jamendo.test:443/a",
                              "https://notjamendo.test/a", "https://jamendo.test.evil/a", "https://.jamendo.testx"})
    EXPECT_FALSE(is_jamendo_link(no)) << no;
  EXPECT_EQ(parse_cc_licence("https://cc.test/licenses/BY-NC/3.0/"), "by-nc");
  // An empty code gives no licence at all, rather than an empty string.
  EXPECT_EQ(parse_cc_licence("https://cc.test/licenses/"), std::nullopt);
  EXPECT_EQ(parse_cc_licence("https://other.test/licenses/by/3.0/"), std::nullopt);
  EXPECT_EQ(parse_cc_licence(std::nullopt), std::nullopt);
  EXPECT_EQ(decode_html_entities("&amp;lt; &amp;quot;"), "&lt; &quot;");
  // "nc" has to be a whole part between hyphens: by-nc-sa counts, by-nca does not. A missing link
  // counts as not non-commercial, so this check alone does not prove that a track may be used.
  for (const auto& [link, nc] : std::vector<std::pair<std::optional<std::string>, bool>>{
           {"https://cc.test/licenses/by-nc/3.0/", true}, {"https://cc.test/licenses/BY-NC-SA/4.0/", true},
           {"https://cc.test/licenses/by/3.0/", false}, {"https://cc.test/licenses/by-sa/3.0/", false},
           {"https://cc.test/licenses/by-nca/3.0/", false}, {std::nullopt, false}})
    EXPECT_EQ(is_non_commercial(link), nc) << link.value_or("none");
  ::unsetenv("VL_JAMENDO_DOMAIN");
  ::unsetenv("VL_CC_DOMAIN");
}

Track track_at(const testing::MusicHosts& hosts, std::string id, std::string code) {
  Track t;
  t.id = std::move(id);
  t.name = "Night";
  t.artist = "Ann";
  // `id` was moved from above, so the paths are built from `t.id`.
  t.download = hosts.link("/t/" + t.id + ".mp3");
  t.license_url = hosts.licence(code);
  t.share_url = "https://page/" + t.id;
  return t;
}

TEST(JamendoSearch, TrackDownloadsLandWithTheirCredit) {
  testing::MusicHosts hosts;
  // The "assets" folder is not made here; the download has to create it.
  const auto dir = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "jamendo") / "assets";
  const std::string mp3 = testing::media_bytes("mp3");
  hosts.server.reply("/t/42.mp3", {200, mp3});
  // Starts below the range of real progress, so the 1.0 checked later must have been written by
  // the download.
  download::ProgressCell progress{-1};
  const Track t = track_at(hosts, "42", "by-nc");  // allowed whatever the search's filter
  auto name = download_jamendo_track(t, dir, &progress, {});
  ASSERT_TRUE(name) << name.error();
  EXPECT_EQ(*name, "jamendo_42.mp3");
  EXPECT_EQ(vl_http::testing::read_file(dir / "jamendo_42.mp3"), mp3);
  EXPECT_EQ(progress.load(), 1.0f);
  EXPECT_EQ(read_credit(dir, *name), (Credit{"Night", "Ann", "https://page/42", t.license_url}));

  // Already there: no request, the credit written again.
  fs::remove(dir / "jamendo_42.credit.json");
  const auto asked = hosts.server.requests().size();
  ASSERT_TRUE(download_jamendo_track(t, dir, &progress, {}));
  EXPECT_EQ(hosts.server.requests().size(), asked);
  EXPECT_TRUE(fs::exists(dir / "jamendo_42.credit.json"));
  // Exactly two names also means that no partly written file stays behind.
  EXPECT_EQ(testing::names_in(dir), (std::vector<std::string>{"jamendo_42.credit.json", "jamendo_42.mp3"}));
}

TEST(JamendoSearch, RefusedDownloadsLeaveNoFile) {
  testing::MusicHosts hosts;
  const auto dir = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "jamendo");
  // The path ends in .mp3 but the body is M4A, so the refusal has to come from the bytes received
  // and not from the name.
  hosts.server.reply("/t/m4a.mp3", {200, testing::media_bytes("ipod")});
  // 157286401 is one over 150 × 1024 × 1024. The body stalls after the headers, so the size has to
  // be judged from the declared length before the data arrives.
  hosts.server.reply("/t/big.mp3", {200, "x", "157286401", vl_http::testing::Cut::StallAfterHeaders});
  Track http = track_at(hosts, "h", "by");
  http.download = "http://" + hosts.host + "/t/h.mp3";
  struct Case {
    Track track;
    std::string error;
  };
  // Together the cases cover the steps of a download: the link and the licence are facts of the
  // track itself, the rest depend on the answer. "gone" has no reply set up, hence its 404.
  const Case cases[] = {
      {http, "not a Jamendo download"},
      {track_at(hosts, "sa", "by-sa"), "this track's licence does not allow it under a video"},
      {track_at(hosts, "m4a", "by"), "Jamendo did not send an MP3"},
      {track_at(hosts, "big", "by"), "that file is too large (over 150 MB)"},
      {track_at(hosts, "gone", "by"), "download failed: the server answered 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(download_jamendo_track(c.track, dir, nullptr, {}).error(), c.error);
  }
  // The cases share one folder, so a leftover from any of them would show here, such as the M4A
  // body that did arrive.
  EXPECT_EQ(testing::names_in(dir), std::vector<std::string>{});
}

}  // namespace
}  // namespace vl_services::music
