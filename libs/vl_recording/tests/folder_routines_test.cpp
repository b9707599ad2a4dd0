/*
 * Tests small helpers used to merge, extend and cut recordings and to read HLS playlists, mostly
 * as pairs of input and expected result. JSON arguments are written as text and parsed on the
 * spot. Many cases use values of the wrong type or shape, which the helpers answer with nullopt,
 * null, an unchanged value or a dropped element.
 */
#include "vl_recording/folder/join_inputs.h"
#include "vl_recording/folder/loom_routines.h"
#include "vl_recording/folder/merge_routines.h"

#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace vl_recording {
namespace {


// Takes the result without a check, so the text passed in must be valid JSON.
vl_json::Value parse(std::string_view text) { return *vl_json::parse(text); }

TEST(MergeRoutines, RecorderChannel) {
  // The number is read after the last of any repeated "channel-" prefixes, with an optional plus
  // and leading zeros: "channel-007-display" gives 7. The largest 64-bit value still fits, and
  // anything above it gives nullopt instead of wrapping round.
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {R"({"id": "channel-2-microphone"})", 2},  {R"({"id": "channel-12-camera"})", 12},
      {R"({"id": "channel-channel-3-x"})", 3},   {R"({"id": "channel-+7-x"})", 7},
      {R"({"id": "channel-007-display"})", 7},   {R"({"id": "channel-18446744073709551615"})", UINT64_MAX},
      {R"({"id": "channel-99999999999999999999-x"})", std::nullopt},
      {R"({"id": "display"})", std::nullopt},    {R"({"id": "channel--x"})", std::nullopt},
      {R"({"id": "channel-+-x"})", std::nullopt}, {R"({"id": 7})", std::nullopt},
      {R"({})", std::nullopt},                   {"[]", std::nullopt},
  };
  for (const auto& [entry, channel] : cases) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(merge::recorder_channel(parse(entry)), channel);
  }
}

TEST(MergeRoutines, PositiveRectAndCursorFolder) {
  // Width and height must both be above zero, so an empty rectangle counts as none.
  EXPECT_EQ(merge::positive_rect(parse("[0, 0, 0, 10]")), std::nullopt);
  EXPECT_EQ(merge::positive_rect(parse(R"({"x": 5, "y": 5, "width": 1, "height": 1})")), (Rect{5, 5, 1, 1}));
  EXPECT_EQ(merge::positive_rect(parse(R"("x")")), std::nullopt);
  EXPECT_EQ(merge::positive_rect(parse("[0, 0, 4, -1]")), std::nullopt);

  EXPECT_EQ(merge::cursor_images_folder(parse(R"({"recorders": [{"type": "display"}, {"type": "cursor", "cursorImagesFolder": "c"}]})")),
            "c");
  // The first cursor recorder decides. It has no folder here, so the second one's is not used.
  EXPECT_EQ(merge::cursor_images_folder(parse(
                R"({"recorders": [{"type": "cursor"}, {"type": "cursor", "cursorImagesFolder": "c"}]})")),
            std::nullopt);
  EXPECT_EQ(merge::cursor_images_folder(parse(R"({"recorders": {}})")), std::nullopt);
  EXPECT_EQ(merge::DEFAULT_CURSORS_INFO_FILE(), "cursors.json");
}

TEST(MergeRoutines, JoinInputs) {
  // The duration is printed with three decimals, 2.5 as 2.500.
  EXPECT_EQ(merge::black_video(1920, 1080, 2.5), "color=c=black:s=1920x1080:r=30:d=2.500,format=yuv420p,setsar=1");
  // The last extension goes first and then each "-0" at the end, so "take-0-0" gives "take".
  // "x-10" stays, because its ending is "-10" and not "-0".
  const std::pair<std::string_view, std::string_view> names[] = {{"channel-3-camera-0.mp4", "channel-3-camera"},
                                                                 {"camera", "camera"},
                                                                 {"take-0-0", "take"},
                                                                 {"a.b.mov", "a.b"},
                                                                 {"x-10.m4a", "x-10"}};
  for (const auto& [in, out] : names) EXPECT_EQ(merge::camera_stem(in), out) << in;
  EXPECT_EQ(merge::configuration_of(parse(R"({"configuration": {"a": 1}})")), parse(R"({"a": 1})"));
  EXPECT_TRUE(merge::configuration_of(parse("{}")).is_null());
  EXPECT_EQ(merge::type_of(parse(R"({"type": "display"})")), "display");
  EXPECT_EQ(merge::type_of(parse(R"({"type": 1})")), std::nullopt);
}

TEST(FolderRoutines, SessionEndsMarkersAndEntries) {
  // Adding 500 turns the duration of 1000 into 1500.0. The end given as a string and the start are
  // left alone, and the keys keep their order, where adjust_metadata sorts them.
  vl_json::Value session = parse(R"({"durationMs": 1000, "unixEndMs": "x", "processTimeStartMs": 3})");
  import::extend_session_end(session, 500);
  EXPECT_EQ(vl_json::print_compact(session), R"({"durationMs":1500.0,"unixEndMs":"x","processTimeStartMs":3})");
  vl_json::Value not_object = parse("[1]");
  import::extend_session_end(not_object, 5);
  EXPECT_EQ(vl_json::print_compact(not_object), "[1]");

  // The bound is strict: 4999.5 stays and 5000 goes. A marker whose start is missing or not a
  // number is dropped as well.
  std::vector<vl_json::Value> markers = parse(R"([{"startMs": 4999.5}, {"startMs": 5000}, {"startMs": "10"}, 3, {}])").as_array();
  append::markers_before(markers, 5000);
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(markers)), R"([{"startMs":4999.5}])");

  // An entry's first element is its time and has to be a number below 5000. The rest is not looked
  // at, so [4999, "a"] stays, while the empty array, the string and ["1"] are dropped.
  auto entries = append::entries_before(parse(R"([[1, 2], [], [6000], "x", [4999, "a"], ["1"]])").as_array(), 5000);
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(entries)), R"([[1,2],[4999,"a"]])");

  // Each ".m3u8" at the end is removed, not just one, and the next case shows that upper case does
  // not match.
  EXPECT_EQ(append::playlist_stem("a.m3u8.m3u8"), "a");
  EXPECT_EQ(append::playlist_stem("a.M3U8"), "a.M3U8");
  // The second text is used, with the whitespace at both ends trimmed. The byte 0xff is not valid
  // UTF-8 and becomes the replacement character U+FFFD.
  EXPECT_EQ(append::command_error_text({"out", "\t bad \xff byte\r\n"}), "bad \xEF\xBF\xBD byte");
}

TEST(LoomRoutines, AttributesAndSegmentNames) {
  const std::string line = R"(#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID="aud",URI="a/b.m3u8")";
  // Quotes around a value are not part of the result.
  EXPECT_EQ(loom::hls_attribute(line, "URI"), "a/b.m3u8");
  EXPECT_EQ(loom::hls_attribute(line, "TYPE"), "AUDIO");
  // Without a closing quote the value runs to the end of the line.
  EXPECT_EQ(loom::hls_attribute(R"(X:URI="open)", "URI"), "open");
  // An empty value is told apart from a missing attribute, which gives nullopt in the next case.
  // There the name differs only in case.
  EXPECT_EQ(loom::hls_attribute("X:A=", "A"), "");
  EXPECT_EQ(loom::hls_attribute("X:a=1", "A"), std::nullopt);
  // A name counts only where an attribute starts: not inside a longer name.
  EXPECT_EQ(loom::hls_attribute("#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=9,BANDWIDTH=5", "BANDWIDTH"), "5");
  // A name at the very start of the text counts too, with no tag in front of it.
  EXPECT_EQ(loom::hls_attribute("BANDWIDTH=7,CODECS=\"a,b\"", "BANDWIDTH"), "7");
  EXPECT_EQ(loom::hls_attribute("#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=9", "BANDWIDTH"), std::nullopt);
  // The first "URI=" lies inside a quoted value, so the search has to step over quotes to reach
  // the real one.
  EXPECT_EQ(loom::hls_attribute("X:NAME=\"URI=x\",URI=\"y\"", "URI"), "y");

  // The query is cut off before the last slash is looked for. Otherwise the slash in "sig=1/2"
  // would count and the result would keep part of the query.
  EXPECT_EQ(loom::resolve_uri("https://h/p/x.m3u8?sig=1/2", "seg.ts"), "https://h/p/seg.ts");
  EXPECT_EQ(loom::resolve_uri("https://h/p/x.m3u8", "http://o/s.ts"), "http://o/s.ts");

  // Pairs a source address with its local name. Three entries are present, so the next new part
  // gets number 3.
  loom::NameList names = {{"a", "clip0.ts"}, {"b", "clip1.ts"}, {"c", "clip2.ts"}};
  EXPECT_EQ(loom::local_part_name("https://h/p/x.m3u8", "clip", "segment.m4s?t=1", names), "clip3.m4s");
  EXPECT_EQ(loom::local_part_name("https://h/p/y.m3u8", "clip", "https://h/p/segment.m4s?t=1", names), "clip3.m4s");
  // Both calls above resolve to the same address and share one name, so the list grew by one entry
  // only.
  EXPECT_EQ(names.size(), 4u);
  EXPECT_EQ(loom::local_part_name("https://h/p/x.m3u8", "clip", "part", names), "clip4.bin");
  // The dot belongs to a folder and not to the last part of the path, so there is no extension and
  // "bin" is used. An overlong extension, as in the next case, is replaced the same way.
  EXPECT_EQ(loom::local_part_name("https://h/p/x.m3u8", "clip", "a.b/c", names), "clip5.bin");
  EXPECT_EQ(loom::local_part_name("https://h/p/x.m3u8", "clip", "a.toolong", names), "clip6.bin");
}

TEST(LoomRoutines, AudioRenditionsOfAGroupWithAUri) {
  const std::vector<std::string_view> lines = {
      "#EXTM3U",
      R"(#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID="aud",NAME="no uri")",
      R"(#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID="aud",URI="subs.m3u8")",
      R"(#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID="AUD",URI="upper.m3u8")",
      R"(#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID="aud",URI="audio.m3u8")",
      R"(#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID="aud",URI="")",
      R"(#EXT-X-STREAM-INF:TYPE=AUDIO,GROUP-ID="aud",URI="x.m3u8")",
  };
  // The two that remain are the audio entries of group "aud" with a URI, and an empty URI counts.
  // The others fail on a missing URI, the type, the group's case or the tag. The views point into
  // the given lines, so they are valid only as long as that text.
  EXPECT_EQ(loom::audio_renditions(lines, "aud"), (std::vector<std::string_view>{lines[4], lines[5]}));
  EXPECT_TRUE(loom::audio_renditions(lines, "none").empty());
}

TEST(LoomRoutines, Errors) {
  const auto invalid = std::make_error_code(std::errc::invalid_argument);
  // When the path could not be resolved, it is used just as it was given.
  EXPECT_EQ(loom::ffmpeg_path_fallback("bin/ffmpeg", invalid), "bin/ffmpeg");
  // An empty path leaves nothing between "at" and the colon, and the message keeps its form.
  EXPECT_EQ(loom::output_path_error("", invalid).fmt(), "I/O error at : Invalid argument");
  EXPECT_EQ(loom::ffmpeg_run_error(std::make_error_code(std::errc::no_such_file_or_directory)).fmt(),
            "capture: ffmpeg: No such file or directory");
}

}  // namespace
}  // namespace vl_recording
