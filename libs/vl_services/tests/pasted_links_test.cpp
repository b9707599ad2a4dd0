// Audio behind pasted links: the accepted schemes, direct shared-folder links, the names taken
// from the header or the link, and the refusals that leave no file.
#include "music_fixture.h"
#include "vl_services/music/link_import.h"

#include <gtest/gtest.h>

namespace vl_services::music {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::Reply;

// The file name, or the error text in its place so that a failure shows it.
std::string imported(std::string_view link, const fs::path& dir, download::ProgressCell* progress = nullptr) {
  auto r = import_link(link, dir, progress, {});
  return r ? *r : "error: " + r.error();
}

// The base of the name comes from the header or the link, but the extension follows the detected
// type of the bytes: wave data served as `a b.mp3` is saved as `a b.wav`.
TEST(PastedLinks, NamesComeFromTheHeaderOrTheLinkWithTheDetectedType) {
  testing::MusicHosts hosts;
  const auto dir = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "links") / "assets";
  const std::string wav = testing::media_bytes("wav");
  hosts.server.reply("/files/a%20b.mp3", {200, wav});
  hosts.server.reply("/files/a%20b.mp3?x=1", {200, wav});
  Reply both{200, testing::media_bytes("mp3")};
  // When both forms are present the extended `filename*` wins. Its percent escapes are UTF-8
  // bytes: `%C3%A9` is é and `%C2%BA` is º.
  both.headers = {{"Content-Disposition", R"(attachment; filename="plain.mp3"; filename*=UTF-8''caf%C3%A9%20n%C2%BA1.mp3)"}};
  hosts.server.reply("/both", both);
  Reply quotes{200, testing::media_bytes("ogg")};
  // An empty name in the header does not fall back to the link's `quotes`; the result is the stock
  // name `linked-audio`.
  quotes.headers = {{"Content-Disposition", R"(attachment; filename="")"}};
  hosts.server.reply("/quotes.ogg", quotes);
  hosts.server.reply("/dir/", {200, testing::media_bytes("flac")});
  // A shared-folder link is asked for with "dl=1".
  ::setenv("VL_DROPBOX_DOMAIN", hosts.host.c_str(), 1);
  hosts.server.reply("/shared/x.aiff?dl=1", {200, testing::media_bytes("aiff")});
  // The server has a reply for `dl=1` alone, so the import succeeds only if the link was rewritten
  // before the request.
  EXPECT_EQ(imported(hosts.link("/shared/x.aiff?dl=0"), dir), "x.aiff");
  ::unsetenv("VL_DROPBOX_DOMAIN");
  // Starts at -1, a value that no finished download leaves, so the later check for 1.0 proves that
  // the cell was written.
  download::ProgressCell progress{-1};

  // The blanks around the pasted link are trimmed, and neither the query nor the fragment gets
  // into the file name.
  EXPECT_EQ(imported("  " + hosts.link("/files/a%20b.mp3") + "?x=1#y \n", dir, &progress), "a b.wav");
  EXPECT_EQ(vl_http::testing::read_file(dir / "a b.wav"), wav);
  EXPECT_EQ(progress.load(), 1.0f);
  // The name is already taken, so a number is added and the first file stays.
  EXPECT_EQ(imported(hosts.link("/files/a%20b.mp3"), dir), "a b 2.wav");
  EXPECT_EQ(imported(hosts.link("/both"), dir), "café nº1.mp3");
  EXPECT_EQ(imported(hosts.link("/quotes.ogg"), dir), "linked-audio.ogg");
  EXPECT_EQ(imported(hosts.link("/dir/"), dir), "dir.flac");
  // The full listing also shows that no partial download is left beside the finished files.
  EXPECT_EQ(testing::names_in(dir),
            (std::vector<std::string>{"a b 2.wav", "a b.wav", "café nº1.mp3", "dir.flac", "linked-audio.ogg", "x.aiff"}));
}

TEST(PastedLinks, RefusalsAreClearAndLeaveNoFile) {
  testing::MusicHosts hosts;
  const auto dir = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "links");
  // The page is recognised in spite of the leading blanks and the capitals in its doctype.
  hosts.server.reply("/page", {200, "\n  <!DOCTYPE HTML><html><body>hi</body></html>"});
  hosts.server.reply("/picture", {200, testing::media_bytes("png")});
  // The declared length is one byte over 150 * 1024 * 1024 = 157286400. The body never comes, so
  // the refusal has to rest on the header alone.
  hosts.server.reply("/huge", {200, "x", "157286401", vl_http::testing::Cut::StallAfterHeaders});
  struct Case {
    std::string link;
    std::string error;
  };
  const Case cases[] = {
      {"ftp://example.org/a.mp3", "Paste a link that starts with https://"},
      {"HTTPS://example.org/a.mp3", "Paste a link that starts with https://"},
      {hosts.link("/page"), "That link opens a web page, not an audio file. Use the page's download link instead."},
      {hosts.link("/picture"), "That file is not audio Vorelle can play (MP3, M4A, AAC, WAV, OGG, FLAC or AIFF)."},
      {hosts.link("/huge"), "that file is too large (over 150 MB)"},
      {hosts.link("/missing"), "download failed: the server answered 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(import_link(c.link, dir, nullptr, {}).error(), c.error);
  }
  // Checked once after the loop, since none of the cases may leave anything behind.
  EXPECT_EQ(testing::names_in(dir), std::vector<std::string>{});
}

TEST(PastedLinks, SharedFolderLinksHeadersAndDecoding) {
  ::setenv("VL_DROPBOX_DOMAIN", "box.test", 1);
  struct Case {
    std::string in, out;
  };
  // `dl=0` is turned into `dl=1`, and a missing `dl` is added with `?` or `&`, depending on
  // whether there is a query already. A link with `raw=1` is left alone, and so is a host that
  // merely begins with the domain, such as `box.test.other`.
  const Case links[] = {
      {"https://www.box.test/s/a/x.mp3?dl=0", "https://www.box.test/s/a/x.mp3?dl=1"},
      {"https://www.box.test/s/a/x.mp3", "https://www.box.test/s/a/x.mp3?dl=1"},
      {"https://www.box.test/s/a/x.mp3?raw=1", "https://www.box.test/s/a/x.mp3?raw=1"},
      {"https://www.box.test/s/a/x.mp3?rlkey=k", "https://www.box.test/s/a/x.mp3?rlkey=k&dl=1"},
      {"https://box.test.other/x?dl=0", "https://box.test.other/x?dl=0"},
  };
  for (const Case& c : links) EXPECT_EQ(direct_dropbox_link(c.in), c.out) << c.in;
  ::unsetenv("VL_DROPBOX_DOMAIN");
  EXPECT_EQ(disposition_name(R"(inline; filename*=UTF-8''%E2%82%AC.mp3; filename="e.mp3")"), "€.mp3");
  EXPECT_EQ(disposition_name(R"(attachment;filename="a+b.mp3")"), "a+b.mp3");
  // An extended name without the charset prefix is taken as it stands.
  EXPECT_EQ(disposition_name("attachment; filename*=x.mp3"), "x.mp3");
  EXPECT_EQ(disposition_name("attachment"), std::nullopt);
  EXPECT_EQ(link_file_name("https://host"), "");
  // The path is split at its slashes before decoding, so an escaped slash stays within the last
  // segment and the result can contain one. Trailing slashes are ignored.
  EXPECT_EQ(link_file_name("https://host/a/b%2Fc//"), "b/c");
  // A plus sign becomes a space here, unlike in a quoted header name, and an escape cut short is
  // kept literally.
  EXPECT_EQ(percent_decode("a+b%4"), "a b%4");
  // `%zz` is not hexadecimal and stays, hex digits may be in lower case, and the byte FF, which is
  // never valid in UTF-8, becomes the replacement character U+FFFD.
  EXPECT_EQ(percent_decode("%zz%41%e2%82%ac%FF"), "%zzA€\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vl_services::music
