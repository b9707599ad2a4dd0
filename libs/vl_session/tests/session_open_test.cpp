/*
 * Opens real packages on disk through EditSession::open and checks what comes back: the exact
 * error text, or the session's fields. The tests share one pattern: make_package builds a package,
 * a small function spoils or extends it, open() runs on it, and the result is checked. They pin
 * which faults refuse a package (project, metadata, screen recording, scenes), which ones merely
 * leave a side file's data empty or at its default, and what a fresh session holds before a frame
 * is asked for. The order matters: the spoiling works on files make_package has written, so it
 * comes after it and before open().
 */
#include "vl_session/edit_session.h"

#include <gtest/gtest.h>

#include "package_fixture.h"
#include "vl_project/envelope.h"
#include "vl_image/png_encode.h"

namespace vl_session {
namespace {

namespace fs = std::filesystem;
using testing::make_package;
using testing::write_text;

// Opens on the GPU the fixture hands out, so a test passes just the folder.
vl::Result<EditSession, SessionError> open(const fs::path& dir) {
  return EditSession::open(dir, testing::gpu());
}

// The expected text is a function of the folder because several messages quote a full path, which
// is known only once make_package has returned it. The text is compared whole, so rewording a
// message breaks its case here.
TEST(SessionOpen, RefusesPackagesItCannotUse) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> spoil;
    std::function<std::string(const fs::path& dir)> text;
  };
  // Prefix for faults met while finding the screen recording. A metadata.json that exists but
  // cannot be read or parsed is reported without it, so the cases below tell the two stages apart.
  const std::string locating = "locating the screen recording: ";
  const Case cases[] = {
      {"no project.json", [](const fs::path& d) { fs::remove(d / "project.json"); },
       [](const fs::path& d) { return "not a project package: " + d.string(); }},
      {"project.json is a folder",
       [](const fs::path& d) {
         // The file has to go first, since a folder cannot be created under a name a file holds.
         // The expected text equals that of a missing project.json: a folder of that name does not
         // count as one.
         fs::remove(d / "project.json");
         fs::create_directory(d / "project.json");
       },
       [](const fs::path& d) { return "not a project package: " + d.string(); }},
      {"malformed project.json", [](const fs::path& d) { write_text(d / "project.json", "{\"json\": "); },
       [](const fs::path& d) {
         // The text written is nine characters long, the last one the space after the colon, so
         // the parser runs out of input at column 9.
         return "JSON error in " + (d / "project.json").string() + ": EOF while parsing a value at line 1 column 9";
       }},
      {"not a project", [](const fs::path& d) { write_text(d / "project.json", "{\"json\": []}"); },
       [](const fs::path&) { return std::string("superjson: invalid type: sequence, expected struct Project"); }},
      {"malformed metadata", [](const fs::path& d) { write_text(d / "recording" / "metadata.json", "{"); },
       [](const fs::path& d) {
         // Here the parser stops inside an object after one character, hence column 1 and "an
         // object" where the project case has "a value".
         return "JSON error in " + (d / "recording" / "metadata.json").string() +
                ": EOF while parsing an object at line 1 column 1";
       }},
      {"metadata is a folder",
       [](const fs::path& d) {
         // Unlike project.json, a folder in place of metadata.json is told apart from a missing
         // file: it gives an I/O error with the path, while the missing file gives the "locating"
         // text of the next case.
         fs::remove(d / "recording" / "metadata.json");
         fs::create_directory(d / "recording" / "metadata.json");
       },
       [](const fs::path& d) { return "I/O error at " + (d / "recording" / "metadata.json").string() + ": Is a directory"; }},
      {"no metadata", [](const fs::path& d) { fs::remove(d / "recording" / "metadata.json"); },
       [&](const fs::path&) { return locating + "package has no recording/metadata.json"; }},
      {"no display recorder",
       [](const fs::path& d) {
         // A recorder is listed, but an input one, which has no picture to edit.
         write_text(d / "recording" / "metadata.json", R"({"recorders": [{"id": "i", "type": "input"}]})");
       },
       [&](const fs::path&) { return locating + "no display/window recorder in metadata"; }},
      {"display without sessions",
       [](const fs::path& d) {
         // The recorder has no "sessions" key at all; that reads as an empty list and not as a
         // JSON error.
         write_text(d / "recording" / "metadata.json", R"({"recorders": [{"id": "d", "type": "display"}]})");
       },
       [&](const fs::path&) { return locating + "display recorder has no sessions"; }},
      {"display media missing", [](const fs::path& d) { fs::remove(d / "recording" / "screen.m3u8"); },
       [&](const fs::path&) { return locating + "display media file missing: screen.mp4"; }},
      {"display media without video",
       [](const fs::path& d) {
         // With the playlist gone, the name screen.mp4 can only mean the file copied next. That
         // file exists but holds just sound, so the search gets past "missing" and fails on the
         // stream.
         fs::remove(d / "recording" / "screen.m3u8");
         fs::copy_file(testing::media().tone, d / "recording" / "screen.mp4");
       },
       [&](const fs::path&) { return locating + "display media has no video stream"; }},
      {"no scenes",
       [](const fs::path& d) {
         // Writes a whole valid project over the fixture's, so the empty scene list is the one
         // fault in it.
         auto p = testing::basic_project();
         p.scenes.clear();
         testing::write_project(d, p);
       },
       [](const fs::path&) { return std::string("project has no scenes"); }},
      {"no scenes and no recording",
       [](const fs::path& d) {
         // Two faults at once pin the order of the checks: the recording is looked for before the
         // scenes are counted, so its message is the one reported.
         auto p = testing::basic_project();
         p.scenes.clear();
         testing::write_project(d, p);
         fs::remove(d / "recording" / "metadata.json");
       },
       [&](const fs::path&) { return locating + "package has no recording/metadata.json"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses the same name and counts on getting an unspoiled package, since the case
    // before may have deleted files or put folders in their place.
    const fs::path dir = make_package("refuses", false);
    c.spoil(dir);
    auto s = open(dir);
    // Stops the test if the package opened after all, because error() on the next line has a
    // meaning only for a failed result.
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().text(), c.text(dir));
  }
}

// The counterpart of the refusals: each of these packages must open, and the check then looks at
// what the session made of the odd file.
TEST(SessionOpen, ToleratesMissingAndBrokenSideFiles) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> spoil;
    std::function<void(const EditSession& s)> check;
  };
  // Shared by the cases where meta.json is absent, empty or not JSON: all three end with the same
  // default version instead of an error.
  const auto fresh_meta = [](const EditSession& s) { EXPECT_EQ(s.package.meta.version, "4.0.4-4926"); };
  const Case cases[] = {
      {"no meta.json", [](const fs::path&) {}, fresh_meta},
      {"empty meta.json", [](const fs::path& d) { write_text(d / "meta.json", ""); }, fresh_meta},
      {"meta.json not JSON", [](const fs::path& d) { write_text(d / "meta.json", "nope"); }, fresh_meta},
      {"meta.json kept",
       [](const fs::path& d) {
         // A readable meta.json keeps its own version, 4.1, and the unknown member "x" does not
         // get it thrown away.
         write_text(d / "meta.json",
                    R"({"json": {"version": "4.1", "requiredVersion": "4.0.0", "createdAt": "2020-01-01T00:00:00Z", "x": 1}})");
       },
       [](const EditSession& s) { EXPECT_EQ(s.package.meta.version, "4.1"); }},
      {"data documents",
       [](const fs::path& d) {
         // One good and one broken document side by side: the broken one is left out by itself and
         // must not take its neighbour with it.
         write_text(d / "data" / "notes.json", R"({"json": {"a": 1}})");
         write_text(d / "data" / "broken.json", "{");
       },
       [](const EditSession& s) {
         ASSERT_TRUE(s.package.project.data.get("notes.json"));
         EXPECT_FALSE(s.package.project.data.get("broken.json"));
       }},
      {"markers not an array", [](const fs::path& d) { write_text(d / "recording-markers.json", R"({"json": {}})"); },
       [](const EditSession& s) { EXPECT_TRUE(s.package.markers.empty()); }},
      {"markers",
       [](const fs::path& d) { write_text(d / "recording-markers.json", R"({"json": [{"id": "m"}, 2]})"); },
       [](const EditSession& s) { EXPECT_EQ(s.package.markers.size(), 2u); }},
      {"no input recorder", [](const fs::path&) {}, [](const EditSession& s) { EXPECT_TRUE(s.input.samples.empty()); }},
      {"unreadable input events",
       [](const fs::path& d) {
         // Adds a second recorder to the fixture's metadata by text: the last two characters, the
         // closing "]}", are cut off and the appended piece ends by writing them again. This works
         // only while display_metadata ends in exactly those two, with no newline after them.
         write_text(d / "recording" / "metadata.json",
                    testing::display_metadata(false).substr(0, testing::display_metadata(false).size() - 2) +
                        R"(, {"id": "in", "type": "input", "sessions": [{"durationMs": 1, "processTimeStartMs": 0,
                        "processTimeEndMs": 1, "unixStartMs": 0, "unixEndMs": 1, "mouseMovesFilename": "m.json"}]}]})");
         // An array that is never closed. The input recorder itself is valid, so the failure lies
         // in reading its events, and the session opens with none.
         write_text(d / "recording" / "m.json", "[");
       },
       [](const EditSession& s) { EXPECT_TRUE(s.input.samples.empty() && s.input.key_presses.empty()); }},
      {"input events",
       [](const fs::path& d) {
         // The same splice as above, now with a session that starts at process time 1000, against
         // which the event times below are measured.
         write_text(d / "recording" / "metadata.json",
                    testing::display_metadata(false).substr(0, testing::display_metadata(false).size() - 2) +
                        R"(, {"id": "in", "type": "input", "sessions": [{"durationMs": 1, "processTimeStartMs": 1000,
                        "processTimeEndMs": 1, "unixStartMs": 0, "unixEndMs": 1, "mouseMovesFilename": "m.json",
                        "keyStrokesFilename": "k.json"}]}]})");
         write_text(d / "recording" / "m.json",
                    R"([{"type": "mouseMoved", "processTimeMs": 1100, "unixTimeMs": 0, "x": 10, "y": 20}])");
         write_text(d / "recording" / "k.json",
                    R"([{"type": "keyDown", "processTimeMs": 1500, "unixTimeMs": 0, "character": "s",
                         "activeModifiers": ["command"]}])");
       },
       [](const EditSession& s) {
         EXPECT_EQ(s.input.samples.size(), 1u);
         ASSERT_EQ(s.shortcuts.keystrokes.size(), 1u);
         // The modifier comes first as its symbol, then the character in upper case: "command"
         // with "s" gives "⌘", "S".
         EXPECT_EQ(s.shortcuts.keystrokes[0].keys, (std::vector<std::string>{"\u2318", "S"}));
         // Times count from the start of the input session: 1500 - 1000 = 500.
         EXPECT_EQ(s.shortcuts.keystrokes[0].time_ms, 500);
       }},
      {"cursors: missing picture and unsafe ids skipped",
       [](const fs::path& d) {
         // Four cursors of which one may stay. "gone" has no picture, and the last two have ids
         // with a path in them.
         write_text(d / "recording" / "cursors.json",
                    R"([{"id": "arrow", "hotSpot": {"x": 1, "y": 2}, "standardSize": {"x": 0, "width": 16, "height": 16}},
                        {"id": "gone", "hotSpot": {"x": 0, "y": 0}, "standardSize": {"width": 16, "height": 16}},
                        {"id": "../arrow", "hotSpot": {"x": 0, "y": 0}, "standardSize": {"width": 16, "height": 16}},
                        {"id": "sub/arrow", "hotSpot": {"x": 0, "y": 0}, "standardSize": {"width": 16, "height": 16}}])");
         // One opaque red pixel is enough of a picture for a cursor to load.
         const std::uint8_t px[4] = {255, 0, 0, 255};
         auto png = vl_image::encode_png(vl::RgbaImage{1, 1, {px, px + 4}}, vl_image::kFastPng);
         write_text(d / "recording" / "cursors" / "arrow.png", std::string(png->begin(), png->end()));
         // This picture and the next lie exactly where "sub/arrow" and "../arrow" would lead.
         // Without them those ids would be skipped for want of a file, and the case would prove
         // nothing about the ids.
         write_text(d / "recording" / "cursors" / "sub" / "arrow.png", std::string(png->begin(), png->end()));
         write_text(d / "recording" / "arrow.png", std::string(png->begin(), png->end()));
       },
       [](const EditSession& s) {
         ASSERT_EQ(s.recorded_cursors.size(), 1u);
         EXPECT_EQ(s.recorded_cursors.at("arrow")->hot_spot_y, 2);
       }},
      {"broken cursors.json", [](const fs::path& d) { write_text(d / "recording" / "cursors.json", "{"); },
       [](const EditSession& s) { EXPECT_TRUE(s.recorded_cursors.empty()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = make_package("tolerates", false);
    c.spoil(dir);
    auto s = open(dir);
    ASSERT_TRUE(s) << s.error().text();
    c.check(*s);
  }
}

TEST(SessionOpen, SetsUpTheSessionWithoutStartingDecoders) {
  // The second argument keeps its default here, unlike in the other tests of this file; the checks
  // below need the camera that this package has.
  const fs::path dir = make_package("sets-up");
  auto s = open(dir);
  ASSERT_TRUE(s) << s.error().text();
  EXPECT_EQ(s->media.display_path, dir / "recording" / "screen.m3u8");  // named .mp4, found as the playlist
  EXPECT_EQ(s->media.width, 320u);
  EXPECT_EQ(s->media.height, 180u);
  EXPECT_NEAR(s->media.fps, 30, 1e-9);
  // The 50 ms allowed are about one and a half frames at 30 fps, as the container's length need
  // not match the nominal one exactly.
  EXPECT_NEAR(s->media.duration_ms, 4000, 50);
  EXPECT_EQ(s->media.camera_offset_ms, 200);
  // The size, rate and length above are known although no decoder exists yet, for the screen or
  // for the camera.
  EXPECT_FALSE(s->screen.decoder);
  ASSERT_TRUE(s->camera);
  EXPECT_FALSE(s->camera->decoder);
  // The video is 320 wide but the texture only 2, so opening does not size the texture from the
  // media.
  EXPECT_EQ(s->screen.texture.width(), 2u);
  EXPECT_EQ(s->screen.texture.label(), "screen");
  EXPECT_EQ(s->segments.size(), 1u);
  EXPECT_EQ(s->generation, 0u);
  EXPECT_FALSE(s->package.migrated);
  EXPECT_EQ(s->voiceover_path("take.wav"), dir / "voiceovers" / "take.wav");
  // Only the last part of the name is used, so a name with folders in it cannot lead out of
  // voiceovers. For ".." nothing is left and the folder itself comes back.
  EXPECT_EQ(s->voiceover_path("../../etc/passwd"), dir / "voiceovers" / "passwd");
  EXPECT_EQ(s->voiceover_path(".."), dir / "voiceovers");

  // The first entry spells out std::pair so that the list has a type; the second takes its type
  // from it. Version "4" counts as migrated, "4.2.1" does not.
  for (auto [version, migrated] : {std::pair{"4", true}, {"4.2.1", false}}) {
    SCOPED_TRACE(version);
    const fs::path d = make_package("version", false, [v = std::string(version)](vl_project::Project& p) {
      p.version = v;
    });
    auto opened = open(d);
    ASSERT_TRUE(opened) << opened.error().text();
    EXPECT_EQ(opened->package.migrated, migrated);
  }
}

// A recorder killed, or whose disk filled, leaves the screen's playlist missing, empty or cut
// beside its whole segments: the opening makes it from them, and says so.
TEST(SessionOpen, AScreenPlaylistMissingEmptyOrCutIsMadeFromItsSegments) {
  // Every spoiler gets the playlist's path and leaves the segments alone, since the repair has
  // nothing else to work from.
  const struct {
    const char* name;
    std::function<void(const fs::path& playlist)> spoil;
  } cases[] = {
      {"missing", [](const fs::path& p) { fs::remove(p); }},
      {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }},
      {"cut", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path package = make_package(std::string("open-mended-") + c.name, false);
    // Has to run before the spoiling: it sets up the segments and the playlist that c.spoil then
    // damages.
    testing::use_recorder_segments(package);
    const fs::path playlist = package / "recording" / "screen.m3u8";
    c.spoil(playlist);
    auto session = open(package);
    if (!session) {
      // Notes the failure and goes on, so one kind of damage that does not open still lets the
      // others be tried.
      ADD_FAILURE() << session.error().text();
      continue;
    }
    // The full four seconds must come back even from the half-length playlist; 40 ms is a little
    // over one frame at 30 fps.
    EXPECT_NEAR(session->media.duration_ms, 4000, 40);
    // Stops here if the list is empty, as the next line reads its first entry.
    ASSERT_EQ(session->media.mended_playlists.size(), 1u);
    EXPECT_EQ(session->media.mended_playlists[0], "screen.m3u8 was made from its whole segments on disk: 4 s");
  }
  // A whole playlist is left as it is, and nothing is said.
  const fs::path package = make_package("open-mended-whole", false);
  testing::use_recorder_segments(package);
  auto session = open(package);
  ASSERT_TRUE(session) << session.error().text();
  EXPECT_TRUE(session->media.mended_playlists.empty());
}

}  // namespace
}  // namespace vl_session
