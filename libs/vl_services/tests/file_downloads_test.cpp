// Bounded downloads into memory, writes through ".part" files, file-name-safe stems, free
// names and the audio type of downloaded bytes.
#include "music_fixture.h"
#include "vl_services/download/files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vl_services::download {
namespace {

using vl_http::testing::Cut;
using vl_http::testing::Reply;
namespace fs = std::filesystem;

TEST(FileDownloads, TheLimitHoldsBeforeAndAfterTheBody) {
  testing::MusicHosts hosts;
  const std::string body = vl_http::testing::patterned_bytes(1000);
  hosts.server.reply("/exact", {200, body});
  // One byte over in the header: refused before any of the (never sent) body is waited for.
  hosts.server.reply("/announced", {200, body, "1001", Cut::StallAfterHeaders});
  Reply unannounced{200, vl_http::testing::patterned_bytes(5000)};
  unannounced.chunked = true;
  hosts.server.reply("/unannounced", unannounced);
  ProgressCell progress{-1};
  int notified = 0;
  const Notify count = [&] { ++notified; };

  auto exact = get_file(hosts.link("/exact"), 1000, &progress, count);
  ASSERT_TRUE(exact) << exact.error();
  EXPECT_EQ(exact->body, body);
  EXPECT_EQ(progress.load(), 1.0f);
  EXPECT_GE(notified, 1);

  auto announced = get_file(hosts.link("/announced"), 1000, &progress, count);
  ASSERT_FALSE(announced);
  EXPECT_EQ(announced.error(), "that file is too large (over 1000 bytes)");

  notified = 0;
  progress = -1;
  auto unknown = get_file(hosts.link("/unannounced"), 5000 - 1, &progress, count);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "that file is too large (over 4999 bytes)");
  EXPECT_EQ(notified, 0);  // no length: no progress
  EXPECT_EQ(progress.load(), -1.0f);
  EXPECT_EQ(too_large_text(157'286'400), "that file is too large (over 150 MB)");
  EXPECT_EQ(too_large_text(2'097'152), "that file is too large (over 2 MB)");
}

TEST(FileDownloads, StatusTextsLengthsAndTheDisposition) {
  testing::MusicHosts hosts;
  hosts.server.reply("/gone", {404, "nope"});
  Reply named{200, "abc"};
  named.headers = {{"Content-Disposition", "attachment; filename=\"a.mp3\""}};
  hosts.server.reply("/named", named);
  hosts.server.reply("/empty", {200, "", "0"});
  hosts.server.reply("/User-Agent", {200, "x"});
  ProgressCell progress{-1};
  auto gone = get_file(hosts.link("/gone"), 100, &progress, {});
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "download failed: the server answered 404");
  auto ok = get_file(hosts.link("/named"), 100, &progress, {});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->content_disposition, "attachment; filename=\"a.mp3\"");
  progress = -1;
  auto empty = get_file(hosts.link("/empty"), 100, &progress, {});
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_EQ(progress.load(), -1.0f);
  auto refused = get_file("https://127.0.0.1:1/x", 100, nullptr, {});
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("download failed: ")) << refused.error();
  EXPECT_EQ(hosts.server.requests().at(0).header("User-Agent"), "Vorelle");

  struct Length {
    std::string_view text;
    std::optional<std::uint64_t> value;
  };
  for (const Length& c : {Length{"12", 12}, Length{"+7", 7}, Length{"-1", std::nullopt}, Length{"1x", std::nullopt},
                          Length{"", std::nullopt}, Length{"18446744073709551616", std::nullopt},
                          Length{"18446744073709551615", UINT64_MAX}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_content_length(c.text), c.value);
  }
}

TEST(FileDownloads, WritesGoThroughOnePartFileAndNamesStayFree) {
  const auto dir = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "downloads");
  EXPECT_EQ(part_path_of(dir / "track.mp3"), dir / "track.part");
  EXPECT_EQ(part_path_of(dir / "track.m4a"), dir / "track.part");
  EXPECT_EQ(part_path_of(dir / "noext"), dir / "noext.part");
  EXPECT_EQ(part_path_of(dir / ".hidden"), dir / ".hidden.part");
  ASSERT_TRUE(write_via_part(dir / "track.mp3", "one"));
  ASSERT_TRUE(write_via_part(dir / "track.mp3", "two"));
  EXPECT_EQ(vl_http::testing::read_file(dir / "track.mp3"), "two");
  EXPECT_EQ(testing::names_in(dir), std::vector<std::string>{"track.mp3"});
  fs::create_directories(dir / "blocked.part");  // the temporary cannot be made
  EXPECT_FALSE(write_via_part(dir / "blocked.mp3", "x"));
  EXPECT_FALSE(fs::exists(dir / "blocked.mp3"));

  std::ofstream(dir / "song.mp3") << "1";
  std::ofstream(dir / "song 2.mp3") << "2";
  EXPECT_EQ(unique_file_name(dir, "song", "mp3"), "song 3.mp3");
  EXPECT_EQ(unique_file_name(dir, "song", "wav"), "song.wav");
  EXPECT_EQ(unique_file_name(dir, "blocked", "part"), "blocked 2.part");  // a folder counts too
}

TEST(FileDownloads, StemsKeepLettersDigitsAndAFewMarks) {
  struct Case {
    std::string text;
    std::string stem;
  };
  const Case cases[] = {
      {"a b/c:d.e", "a bcde"},
      {std::string(100, 'x'), std::string(80, 'x')},
      {"   ", ""},
      {"  Ünïcödé (live), 'take'-2_  ", "Ünïcödé (live), 'take'-2_"},
      {"歌 ½ & ? * \" \\", "歌 ½"},
      {std::string(79, 'a') + "éé", std::string(79, 'a') + "é"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(safe_file_stem(c.text), c.stem);
  }
}

TEST(FileDownloads, AudioKindTable) {
  using namespace std::string_literals;
  auto bytes = [](std::string head) {
    head.resize(12, '\0');
    return head;
  };
  struct Case {
    std::string bytes;
    std::optional<std::string> kind;
  };
  const Case cases[] = {
      {bytes("FORM\0\0\0\0AIFC"s), "aiff"},
      {bytes("ID3"s), "mp3"},
      {bytes("OggS"s), "ogg"},
      {bytes("RIFF\0\0\0\0WAVE"s), "wav"},
      {bytes("RIFF\0\0\0\0AVI "s), std::nullopt},
      {bytes("fLaC"s), "flac"},
      {bytes("\0\0\0 ftypM4A "s), "m4a"},
      {bytes("\xFF\xF1"s), "aac"},
      {bytes("\xFF\xFB"s), "mp3"},
      {bytes("\xFF\xE0"s), std::nullopt},
      {std::string("\xFF\xFB\x90\x00\x00\x00\x00\x00\x00\x00\x00", 11), std::nullopt},
      {bytes("<html>"s), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(music::audio_kind(c.bytes), c.kind);
  }
  for (const auto& [format, kind] : std::vector<std::pair<std::string, std::string>>{
           {"mp3", "mp3"}, {"wav", "wav"}, {"ogg", "ogg"}, {"flac", "flac"}, {"ipod", "m4a"}, {"aiff", "aiff"}}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(music::audio_kind(testing::media_bytes(format)), kind);
  }
}

}  // namespace
}  // namespace vl_services::download
