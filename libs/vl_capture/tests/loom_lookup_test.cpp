/*
 * Checks how a Loom video is looked up before its download: its title, time and download
 * permission, and then the URL of a file or playlist to fetch. The reply readers are tested
 * directly on JSON text, while get_video and find_video_source run against a LoomServer that
 * records their requests. The order of those requests is part of what is checked, since the search
 * stops early or skips ahead depending on each answer. All tests share the one video id, kId.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "vl_capture/loom_video.h"
#include "vl_capture/testing/loom_server.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

namespace vl_capture {
namespace {

using loom::Downloadable;
using loom::LoomSourceKind;
using loom::LoomVideo;
using loom::LoomVideoSource;
using testing::LoomServer;
using vl_http::testing::Cut;
using vl_http::testing::Reply;

const std::string kId = "0123456789abcdef0123456789abcdef";
// Compared in full, so it must match the library's wording to the letter, curly quotes included.
const std::string kNoPublicVideo =
    "capture: Loom has no public video at that link. In Loom, set the video's sharing to “Anyone with the link” and "
    "try again. A video that is still uploading can be imported once it is done.";

vl_json::Value json(std::string_view text) { return vl_json::parse(text).value(); }

// Fields of the wrong type count as absent, and a name is trimmed, with a blank one counting as
// none. A single false among the two download flags means Refused. Otherwise one true is enough
// for Allowed, as with "downloadable":"yes", which is ignored beside a true download_enabled. With
// neither flag the answer is Unknown.
TEST(LoomLookup, GetVideoReadsTitleTimeAndPermission) {
  LoomServer loom;
  const struct {
    const char* get_video;
    LoomVideo expected;
  } cases[] = {
      {R"({"name":"  Demo  ","createdAt":"2024-05-01T10:00:00Z","downloadable":true,"download_enabled":true})",
       {"Demo", "2024-05-01T10:00:00Z", Downloadable::Allowed}},
      {R"({"name":"x","downloadable":true,"download_enabled":false})", {"x", std::nullopt, Downloadable::Refused}},
      {R"({"download_enabled":true,"downloadable":"yes"})", {std::nullopt, std::nullopt, Downloadable::Allowed}},
      {R"({"name":" \t ","createdAt":5})", {std::nullopt, std::nullopt, Downloadable::Unknown}},
      {R"({"name":7,"downloadable":false})", {std::nullopt, std::nullopt, Downloadable::Refused}},
      {R"("not an object")", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.get_video);
    // Replaces the answer of the pass before, as one server serves all the cases.
    loom.video(kId, json(c.get_video));
    EXPECT_EQ(loom::get_video(kId), c.expected);
  }
  const auto sent = loom.requests().back();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/graphql");
  EXPECT_EQ(sent.header("Accept"), "application/json");
  EXPECT_EQ(sent.header("Content-Type"), "application/json");
  EXPECT_EQ(sent.header("User-Agent"), "Vorelle");
  // Compared byte for byte, so the order of the JSON fields and the spacing inside the query both
  // matter.
  EXPECT_EQ(sent.body,
            R"({"operationName":"GetVideo","variables":{"videoId":")" + kId +
                R"(","password":null},"query":"query GetVideo($videoId: ID!, $password: String) { getVideo(id: )"
                R"($videoId, password: $password) { ... on RegularUserVideo { id name createdAt downloadable )"
                R"(download_enabled } __typename } }"})");

  // A failed lookup is no error: the import goes on as if nothing was known.
  loom.http().respond("/graphql", [](const auto&) { return Reply{500, R"({"data":{"getVideo":{"name":"x"}}})"}; });
  // The 500 carries a body that would parse to the name x, so an empty result proves that the
  // status is looked at first.
  EXPECT_EQ(loom::get_video(kId), LoomVideo{});
  loom.http().respond("/graphql", [](const auto&) { return Reply{200, "<html>"}; });
  EXPECT_EQ(loom::get_video(kId), LoomVideo{});
}

TEST(LoomLookup, SourceObjectsAreSignedAnewFromTheirCredentials) {
  const struct {
    const char* object;
    std::optional<LoomVideoSource> source;
  } cases[] = {
      {R"({"url":"https://cdn/v.mp4?old=1","part_credentials":{"Signature":"S","Key-Pair-Id":"K","Expires":"1700000000"}})",
       LoomVideoSource{LoomSourceKind::Mp4, "https://cdn/v.mp4?Expires=1700000000&Signature=S&Key-Pair-Id=K"}},
      {R"({"url":"https://cdn/v.mp4","part_credentials":{"Policy":"P","Expires":5,"Signature":"S","Key-Pair-Id":"K"}})",
       LoomVideoSource{LoomSourceKind::Mp4, "https://cdn/v.mp4?Policy=P&Signature=S&Key-Pair-Id=K"}},
      {R"({"url":"https://cdn/v.mp4","part_credentials":{"Policy":"","Expires":"+7","Signature":"S","Key-Pair-Id":"K"}})",
       LoomVideoSource{LoomSourceKind::Mp4, "https://cdn/v.mp4?Expires=+7&Signature=S&Key-Pair-Id=K"}},
      {R"({"url":"https://cdn/v.mp4","part_credentials":{"Expires":-1,"Signature":"S","Key-Pair-Id":"K"}})",
       LoomVideoSource{LoomSourceKind::Mp4, "https://cdn/v.mp4?Signature=S&Key-Pair-Id=K"}},
      {R"({"url":"https://cdn/v.mp4?a=1","part_credentials":{"Signature":"","Key-Pair-Id":"K","Expires":"1"}})",
       LoomVideoSource{LoomSourceKind::Mp4, "https://cdn/v.mp4?a=1"}},
      {R"({"url":"https://cdn/list.M3U8?x=a.mp4"})", LoomVideoSource{LoomSourceKind::Hls, "https://cdn/list.M3U8?x=a.mp4"}},
      {R"({"url":"https://cdn/d.mpd","part_credentials":null})", LoomVideoSource{LoomSourceKind::Dash, "https://cdn/d.mpd"}},
      {R"({"url":"http://cdn/v.mp4"})", std::nullopt},
      {R"({"url":"HTTPS://cdn/v.mp4"})", std::nullopt},
      {R"({"url":null})", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    EXPECT_EQ(loom::read_source_reply(json(c.object)), c.source);
  }
  // GraphQL's answer names its fields apart and is read through the same rules.
  EXPECT_EQ(loom::source_reply_from_graphql(json(
                R"({"data":{"getVideo":{"nullableRawCdnUrl":{"url":"https://cdn/r.m3u8?q","credentials":{"Policy":"P","Signature":"S","KeyPairId":"K"}}}}})")),
            (LoomVideoSource{LoomSourceKind::Hls, "https://cdn/r.m3u8?Policy=P&Signature=S&Key-Pair-Id=K"}));
  // Credentials that are not an object sign nothing, so the old ?q stays, whereas the signed
  // answer above loses it.
  EXPECT_EQ(loom::source_reply_from_graphql(json(R"({"data":{"getVideo":{"nullableRawCdnUrl":{"url":"https://cdn/r.mp4?q","credentials":7}}}})")),
            (LoomVideoSource{LoomSourceKind::Mp4, "https://cdn/r.mp4?q"}));
  // Null anywhere on the way to the URL must read as no source, not as a failure to parse.
  EXPECT_EQ(loom::source_reply_from_graphql(json(R"({"data":null})")), std::nullopt);
}

// Two of the 16 bytes are partly overwritten: byte 6 gets the high digit 4 and byte 8 gets the top
// bits 10. So 0xFF becomes 4f and bf, and 0x00 becomes 40 and 80, with the other bytes left as
// given.
TEST(LoomLookup, AnonIdsAreVersionFourUuids) {
  std::array<std::uint8_t, 16> ones;
  ones.fill(0xFF);
  EXPECT_EQ(loom::uuid_text(ones), "ffffffff-ffff-4fff-bfff-ffffffffffff");
  EXPECT_EQ(loom::uuid_text({}), "00000000-0000-4000-8000-000000000000");
}

std::string campaign_path(const std::string& word) { return "/api/campaigns/sessions/" + kId + "/" + word; }
// The URL is pasted in without escaping, so it must hold no quote or backslash.
std::string source_json(const std::string& url) { return R"({"url":")" + url + R"("})"; }

// The search asks transcoded-url and raw-url with a body, the same two without one, then GraphQL
// for MP4 and last for M3U8. A file ends it at once. The first playlist is held while the search
// for a file goes on, and holding one makes the final M3U8 query needless, which is why those
// cases show a single g.
TEST(LoomLookup, SourceSearchOrderAndOutcomes) {
  const std::string t = campaign_path("transcoded-url"), r = campaign_path("raw-url"), g = "/graphql";
  const std::string mp4 = "https://cdn.test/v.mp4", m3u8 = "https://cdn.test/v.m3u8", mpd = "https://cdn.test/v.mpd";
  struct Call {
    std::string word;
    // Tells the first round of campaign calls, which send a JSON body, from the second, which
    // sends an empty one.
    bool with_body;
    Reply reply;
  };
  // A 429 ends the search at once, even with a playlist in hand. A connection dropped before any
  // answer ends it only when nothing is held; otherwise the remaining campaign calls are skipped
  // and GraphQL is asked.
  const std::string busy = "capture: Loom is busy right now. Wait a minute and try again.";
  const struct {
    const char* what;
    std::vector<Call> calls;
    std::optional<std::string> graphql_mp4, graphql_m3u8;
    std::string outcome;  // the source URL, or the error's text
    std::vector<std::string> paths;
  } cases[] = {
      {"a file wins over a playlist found first",
       {{"transcoded-url", true, {200, source_json(m3u8)}}, {"raw-url", true, {200, source_json(mp4)}}},
       {}, {}, mp4, {t, r}},
      {"a failure before any answer with a playlist held skips to GraphQL, then takes the playlist",
       {{"transcoded-url", true, {200, source_json(m3u8)}}, {"raw-url", true, {200, "", std::nullopt, Cut::DropBeforeAnswer}}},
       {}, {}, m3u8, {t, r, g}},
      {"GraphQL's file wins over a held playlist",
       {{"transcoded-url", true, {200, source_json(m3u8)}}},
       mp4, {}, mp4, {t, r, t, r, g}},
      {"busy after a playlist is busy",
       {{"transcoded-url", true, {200, source_json(m3u8)}}, {"transcoded-url", false, {429, "{}"}}},
       {}, {}, busy, {t, r, t}},
      {"the first playlist found is the one used",
       {{"raw-url", true, {200, source_json(m3u8 + "?first")}}, {"raw-url", false, {200, source_json(m3u8 + "?later")}}},
       {}, {}, m3u8 + "?first", {t, r, t, r, g}},
      {"dash, other text and errors go on to GraphQL's playlist",
       {{"transcoded-url", true, {200, source_json(mpd)}}, {"raw-url", true, {200, "not json"}},
        {"transcoded-url", false, {404, source_json(mp4)}}, {"raw-url", false, {500, source_json(mp4)}}},
       {}, m3u8, m3u8, {t, r, t, r, g, g}},
      {"GraphQL's playlist query ignores a file", {}, {}, mp4, kNoPublicVideo, {t, r, t, r, g, g}},
      {"nothing anywhere", {{"transcoded-url", true, {404}}}, {}, {}, kNoPublicVideo, {t, r, t, r, g, g}},
      {"no answer and nothing held",
       {{"transcoded-url", true, {200, "", std::nullopt, Cut::DropBeforeAnswer}}},
       {}, {}, "capture: Could not reach Loom (Network Error). Check your connection and try again.", {t}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoomServer loom;
    // Calls a case does not list get the server's default answer, which offers no source and lets
    // the search go on.
    for (const Call& call : c.calls) loom.campaign(kId, call.word, call.with_body, call.reply);
    if (c.graphql_mp4) loom.graphql_source(kId, "MP4", {200, R"({"data":{"getVideo":{"nullableRawCdnUrl":)" + source_json(*c.graphql_mp4) + "}}}"});
    // One case puts an .mp4 URL here and expects the "no public video" error, so an answer of the
    // wrong kind is not used.
    if (c.graphql_m3u8) loom.graphql_source(kId, "M3U8", {200, R"({"data":{"getVideo":{"nullableRawCdnUrl":)" + source_json(*c.graphql_m3u8) + "}}}"});
    auto found = loom::find_video_source(kId);
    // One string holds either outcome, the URL found or the error's text.
    EXPECT_EQ(found ? found->url : found.error().fmt(), c.outcome);
    // Compares the full list in order, so an extra, missing or swapped request fails even when the
    // outcome is right.
    EXPECT_EQ(loom.http().paths(), c.paths);
  }
}

// With a file in the first answer, that one request must be the whole search.
TEST(LoomLookup, AnOfferedFileIsFoundAtOnce) {
  LoomServer loom;
  const std::string file = loom.serve_mp4(kId);
  loom.offer(kId, file);
  auto found = loom::find_video_source(kId);
  ASSERT_TRUE(found) << found.error().fmt();
  EXPECT_EQ(*found, (LoomVideoSource{LoomSourceKind::Mp4, file}));
  EXPECT_EQ(loom.http().paths(), std::vector<std::string>{campaign_path("transcoded-url")});
}

TEST(LoomLookup, CampaignCallsCarryTheirBodiesAndGraphqlAsksOneMime) {
  LoomServer loom;
  // Nothing is registered on this server, so the search runs through all six requests before it
  // fails.
  ASSERT_FALSE(loom::find_video_source(kId));
  const auto sent = loom.requests();
  // Must stop the test on a mismatch, since the code below indexes up to sent[5].
  ASSERT_EQ(sent.size(), 6u);
  // The fixed 4 and the [89ab] are the version and variant digits of a version 4 UUID; the rest of
  // the body is literal.
  const std::regex body(R"(\{"anonID":"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}",)"
                        R"("deviceID":null,"force_original":false,"password":null\})");
  std::set<std::string> anon_ids;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i].method, "POST");
    EXPECT_EQ(sent[i].header("Accept"), "application/json");
    if (i < 2) {
      EXPECT_TRUE(std::regex_match(sent[i].body, body)) << sent[i].body;
      EXPECT_EQ(sent[i].header("Content-Type"), "application/json");
      // Whole bodies are collected. The pattern allows them to differ in anonID alone, so two
      // distinct bodies mean two distinct ids.
      anon_ids.insert(sent[i].body);
    } else {
      EXPECT_EQ(sent[i].body, "");
    }
  }
  EXPECT_EQ(anon_ids.size(), 2u);  // each call makes its own
  // Requests 4 and 5 are the GraphQL ones, first for MP4 and then for M3U8, with one type in each
  // list.
  const auto mp4_query = vl_json::parse(sent[4].body).value();
  EXPECT_EQ(vl_json::print_compact(*mp4_query.find("variables")),
            R"({"videoId":")" + kId + R"(","password":null,"acceptableMimes":["MP4"]})");
  EXPECT_EQ(mp4_query.find("operationName")->as_string(), "GetVideoSource");
  EXPECT_TRUE(mp4_query.find("query")->as_string().starts_with(
      "query GetVideoSource($videoId: ID!, $password: String, $acceptableMimes: [CloudfrontVideoAcceptableMime]) {"));
  EXPECT_NE(sent[5].body.find(R"("acceptableMimes":["M3U8"])"), std::string::npos);
}

}  // namespace
}  // namespace vl_capture
