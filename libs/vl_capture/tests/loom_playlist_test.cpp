/*
 * Checks the text work behind a Loom download: the cookie drawn from a signed URL and where it may
 * go, the stream picked from a master playlist, the playlist rewritten to local names, and the
 * ffmpeg arguments that read the result. Failure text and file names come last. Plain strings and
 * paths go in and come out, and no test leaves state for another.
 */
#include <gtest/gtest.h>

#include "vl_capture/loom_file_name.h"
#include "vl_capture/loom_playlist.h"

namespace vl_capture {
namespace {

using loom::VariantChoice;

TEST(LoomDownload, SignedCookiesAndWhereTheyGo) {
  // Policy wins over Expires when both are there, so the first row drops Expires=1. A value starts
  // after the first =, which keeps a=b whole, and a bare Policy counts as absent. Without
  // Key-Pair-Id, or without either Policy or Expires, there is no cookie.
  const struct {
    const char* url;
    std::optional<std::string> cookie;
  } cases[] = {
      {"https://h/m.m3u8?Policy=P&Expires=1&Signature=S&Key-Pair-Id=K",
       "CloudFront-Policy=P; CloudFront-Signature=S; CloudFront-Key-Pair-Id=K"},
      {"https://h/m.m3u8?Expires=17&Signature=a=b&Key-Pair-Id=K&x",
       "CloudFront-Expires=17; CloudFront-Signature=a=b; CloudFront-Key-Pair-Id=K"},
      {"https://h/m.m3u8?Policy=P&Signature=S", std::nullopt},
      {"https://h/m.m3u8?Signature=S&Key-Pair-Id=K", std::nullopt},
      {"https://h/m.m3u8?Policy&Signature=S&Key-Pair-Id=K", std::nullopt},
      {"https://h/m.m3u8", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(loom::signed_cookie(c.url), c.cookie);
  }
  const std::string source = "https://cdn.test:8443/v/m.m3u8?Policy=P";
  // Scheme, host and port must match the source; path, query and the host's case may differ. A URL
  // without a port means 443 here, not 8443, and the 8443.evil row fails any check that only
  // compares leading text.
  const struct {
    const char* url;
    bool carries;
  } targets[] = {
      {"https://cdn.test:8443/v/seg0.ts", true},
      {"https://CDN.test:8443/other/seg0.ts?x", true},
      {"http://cdn.test:8443/v/seg0.ts", false},
      {"https://cdn.test/v/seg0.ts", false},
      {"https://cdn.test:8443.evil/v/seg0.ts", false},
      {"https://evil.test/v/seg0.ts", false},
  };
  for (const auto& t : targets) {
    SCOPED_TRACE(t.url);
    EXPECT_EQ(loom::may_carry_cookie(t.url, source), t.carries);
  }
}

TEST(LoomDownload, VariantAndRenditionChoice) {
  // Relative URIs resolve against the folder /p/ and do not inherit sig=1.
  const std::string base = "https://h/p/master.m3u8?sig=1";
  const struct {
    const char* what;
    // Blank lines and comments may stand between a variant's tag and its URI. In the third row
    // +200 reads as 200 and beats 100, while the average of 9000000 counts for nothing.
    std::string master;
    std::optional<VariantChoice> choice;
  } cases[] = {
      {"first of the highest bandwidth",
       "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=800000\na.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=2000000\nb.m3u8\n"
       "#EXT-X-STREAM-INF:BANDWIDTH=2000000\nc.m3u8\n",
       VariantChoice{"https://h/p/b.m3u8", std::nullopt}},
      {"no bandwidth is 0, first wins",
       "#EXT-X-STREAM-INF:RESOLUTION=1x1\r\nfirst.m3u8\r\n#EXT-X-STREAM-INF:BANDWIDTH=0\r\nsecond.m3u8\r\n",
       VariantChoice{"https://h/p/first.m3u8", std::nullopt}},
      {"ranked by BANDWIDTH, not AVERAGE-BANDWIDTH",
       "#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=9000000,BANDWIDTH=100\nlow.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=+200\n\n#c\nhigh.m3u8\n",
       VariantChoice{"https://h/p/high.m3u8", std::nullopt}},
      {"a last variant without a URI is ignored",
       "#EXT-X-STREAM-INF:BANDWIDTH=1\nhttps://o/x.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=9\n",
       VariantChoice{"https://o/x.m3u8", std::nullopt}},
      {"the default rendition of the group",
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"one.m3u8\"\n"
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"b\",DEFAULT=YES,URI=\"other-group.m3u8\"\n"
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",DEFAULT=YES,URI=\"two.m3u8\"\n"
       "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"a\"\nv.m3u8\n",
       VariantChoice{"https://h/p/v.m3u8", "https://h/p/two.m3u8"}},
      {"else the first; renditions without a URI do not count",
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",DEFAULT=YES\n"
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"one.m3u8\"\n"
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",URI=\"two.m3u8\"\n"
       "#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"a\"\nv.m3u8\n",
       VariantChoice{"https://h/p/v.m3u8", "https://h/p/one.m3u8"}},
      {"a group with no rendition left",
       "#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"x\"\n#EXT-X-STREAM-INF:BANDWIDTH=1,AUDIO=\"a\"\nv.m3u8\n",
       VariantChoice{"https://h/p/v.m3u8", std::nullopt}},
      {"a media playlist", "#EXTM3U\n#EXTINF:2,\nseg0.ts\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(loom::pick_variant(c.master, base), c.choice);
  }
}

TEST(LoomDownload, MediaPlaylistsNameLocalParts) {
  const std::string text =
      "#EXTM3U\r\n"
      "  #EXT-X-MAP:URI=\"init.mp4\",BYTERANGE=\"100@0\"\n"
      "#EXT-X-KEY:METHOD=AES-128,URI=\"https://keys.test/k?id=1\",IV=0x1\n"
      "#EXT-X-KEY:METHOD=NONE\n"
      "\n"
      "#EXTINF:2,\n"
      "seg1.ts\n"
      "#EXT-X-BYTERANGE:10@0\n"
      "all.m4s\n"
      "#EXT-X-BYTERANGE:10@10\n"
      "all.m4s\n"
      "part\n"
      "x.toolong?y.ts\n"
      "a.t-s\n"
      "#EXT-X-ENDLIST\n";
  // One counter numbers the parts as they first appear, in tags and plain lines alike: init.mp4 is
  // v0, the key v1, seg1.ts v2. The slash inside ?sig=a/b must not pass for the end of the folder,
  // or relative parts would resolve wrongly.
  const auto local = loom::localise_playlist(text, "https://h/p/v.m3u8?sig=a/b", "v");
  // Byte ranges stay as written, so a local file must keep its source's offsets. The endings
  // .toolong and .t-s are not kept and become .bin, as do names without one; the .ts in ?y.ts
  // belongs to the query and does not count.
  EXPECT_EQ(local.text,
            "#EXTM3U\n"
            "#EXT-X-MAP:URI=\"v0.mp4\",BYTERANGE=\"100@0\"\n"
            "#EXT-X-KEY:METHOD=AES-128,URI=\"v1.bin\",IV=0x1\n"
            "#EXT-X-KEY:METHOD=NONE\n"
            "\n"
            "#EXTINF:2,\n"
            "v2.ts\n"
            "#EXT-X-BYTERANGE:10@0\n"
            "v3.m4s\n"
            "#EXT-X-BYTERANGE:10@10\n"
            "v3.m4s\n"
            "v4.bin\n"
            "v5.bin\n"
            "v6.bin\n"
            "#EXT-X-ENDLIST\n");
  // Two ranges use all.m4s, yet it is listed once and both lines name v3.m4s.
  EXPECT_EQ(local.parts, (vl_recording::loom::NameList{{"https://h/p/init.mp4", "v0.mp4"},
                                                       {"https://keys.test/k?id=1", "v1.bin"},
                                                       {"https://h/p/seg1.ts", "v2.ts"},
                                                       {"https://h/p/all.m4s", "v3.m4s"},
                                                       {"https://h/p/part", "v4.bin"},
                                                       {"https://h/p/x.toolong?y.ts", "v5.bin"},
                                                       {"https://h/p/a.t-s", "v6.bin"}}));
}

TEST(LoomDownload, RemuxReadsOnlyLocalFilesAndWritesOneMp4) {
  const std::vector<std::string> both = loom::remux_args({"/w/clip.parts/v.m3u8", "/w/clip.parts/a.m3u8"}, "/w/clip.mp4.part");
  // ffmpeg applies input options to the next -i alone, so they are repeated for each input. The
  // crypto protocol serves AES-128 segments, and ALL admits names such as v4.bin. An output ending
  // in .part tells ffmpeg no format, hence -f mp4; aac_adtstoasc turns ADTS audio into the form
  // MP4 needs.
  EXPECT_EQ(both, (std::vector<std::string>{
                      "-y", "-nostdin", "-hide_banner", "-loglevel", "error", "-progress", "pipe:1", "-nostats",
                      "-protocol_whitelist", "file,crypto", "-allowed_extensions", "ALL", "-i", "/w/clip.parts/v.m3u8",
                      "-protocol_whitelist", "file,crypto", "-allowed_extensions", "ALL", "-i", "/w/clip.parts/a.m3u8",
                      "-map", "0:v:0", "-map", "1:a:0", "-c", "copy", "-bsf:a", "aac_adtstoasc", "-f", "mp4",
                      "-movflags", "+faststart", "/w/clip.mp4.part"}));
  const auto one = loom::remux_args({"v.m3u8"}, "out:x.mp4");
  EXPECT_EQ(one[13], (std::filesystem::current_path() / "v.m3u8").string());  // never read as a protocol
  // With a single input the ? lets a video without sound through. The 1:a:0 of two inputs has
  // none, so a missing audio stream there is an error.
  EXPECT_EQ(one[17], "0:a:0?");
  EXPECT_EQ(one.back(), (std::filesystem::current_path() / "out:x.mp4").string());

  // Only the last line of the output is shown, without its LF or CRLF.
  EXPECT_EQ(loom::remux_failure_text("[hls @ 0x1] Opening 'v0.mp4'\nv.m3u8: Invalid data found when processing input\n"),
            "Could not put the Loom video together: v.m3u8: Invalid data found when processing input");
  EXPECT_EQ(loom::remux_failure_text("one\r\n"), "Could not put the Loom video together: one");
  EXPECT_EQ(loom::remux_failure_text(""), "Could not put the Loom video together: ffmpeg failed");
}

TEST(LoomDownload, SafeFileNames) {
  const std::string long_title(150, 'x');
  const struct {
    std::optional<std::string> title;
    // The cap of 100 counts characters, not bytes: 99 x and é take 101 bytes and é stays whole.
    // Removing / leaves the spaces on both sides, hence the double space in the first name.
    std::string name;
  } cases[] = {
      {"  Team: Demo / Part two.  ", "Team Demo  Part two"},
      {"...", "Loom video"},
      {std::string(""), "Loom video"},
      {std::nullopt, "Loom video"},
      {long_title, std::string(100, 'x')},
      {std::string(99, 'x') + "é!", std::string(99, 'x') + "é"},
      {"a?b*c\"d'e`f<g>h|i\\j\tk\x7f" "l\u0085m\u00a0n", "abcdefghijklm\u00a0n"},
      {" name . . ", "name ."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title.value_or("(none)"));
    EXPECT_EQ(loom::safe_file_name(c.title), c.name);
  }
}

}  // namespace
}  // namespace vl_capture
