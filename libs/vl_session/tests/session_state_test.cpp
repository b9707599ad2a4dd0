/*
 * Checks the parts a session is built from and how it behaves once open. The first tests go below
 * EditSession: source::open_video picks the recording's files from hand-written metadata, and
 * sync_items brings an ItemSources in line with a project and its timeline segments. The later
 * ones open a session, change its project in place and ask again for backgrounds, sizes and
 * frames, so they depend on the order of their steps. The last one ends by moving the package
 * folder and reloading the sources from its new place.
 */
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "package_fixture.h"
#include "vl_project/media.h"
#include "vl_project/tracks.h"
#include "vl_image/png_encode.h"
#include "vl_session/edit_session.h"

namespace vl_session {
namespace {

namespace fs = std::filesystem;
using testing::write_text;

// Returns the session by value, so a failed open leaves nothing to return, and gtest's ASSERT
// macros cannot be used in a function that returns a value. The failure text is recorded before
// the abort ends the whole test program.
EditSession open_or_die(const fs::path& dir) {
  auto s = EditSession::open(dir, testing::gpu());
  if (!s) {
    ADD_FAILURE() << s.error().text();
    std::abort();
  }
  return std::move(*s);
}

// Builds one session object as JSON text. Anything in `extra` goes in before the closing brace, so
// it must begin with its own comma.
std::string session(const std::string& file, double start, const std::string& extra = "") {
  return R"({"durationMs": 4000, "processTimeStartMs": )" + std::to_string(start) +
         R"(, "processTimeEndMs": 5000, "unixStartMs": 0, "unixEndMs": 4000, "outputFilename": ")" + file + "\"" +
         extra + "}";
}

// Builds one recorder whose type doubles as its id. `sessions` is one or more session() texts
// joined by commas, and `config` must be a JSON object.
std::string recorder(const std::string& type, const std::string& sessions, const std::string& config = "{}") {
  return R"({"id": ")" + type + R"(", "type": ")" + type + R"(", "configuration": )" + config +
         R"(, "sessions": [)" + sessions + "]}";
}

// Replaces the package's metadata and runs only the search for the sources, with no EditSession
// around it. It can be called again and again on one folder, each call overwriting the metadata of
// the last.
RecordingSources sources_of(const fs::path& dir, const std::string& recorders) {
  write_text(dir / "recording" / "metadata.json", R"({"recorders": [)" + recorders + "]}");
  auto package = vl_project::open_package(dir);
  EXPECT_TRUE(package);
  SessionPackage p;
  // Fills just the ProjectPackage part of the SessionPackage; the members that SessionPackage adds
  // keep their defaults.
  static_cast<vl_project::ProjectPackage&>(p) = std::move(*package);
  auto sources = source::open_video(p);
  EXPECT_TRUE(sources) << sources.error().text();
  // After a failure an empty value goes back, so the caller's checks fail one by one instead of
  // reading a result that is not there.
  return sources ? *sources : RecordingSources{};
}

// Covers which recorder supplies the picture, where the content area comes from, how missing files
// are passed over and what VL_DEBUG_CAMERA changes. The variable is set for the process, so it
// must be unset again before other tests look for a camera.
TEST(RecordingSources, ChoosesTheRecordersAndTheContentArea) {
  const fs::path dir = testing::make_package("sources");
  fs::copy_file(testing::media().camera, dir / "recording" / "window.mp4");
  const std::string crop = R"({"cropRect": {"x": 5, "y": 6, "width": 70, "height": 80}})";

  // The window recorder is listed first and its file exists, yet the display recorder wins: the
  // choice goes by type, not by order. Its cropRect becomes the content area.
  auto both = sources_of(dir, recorder("window", session("window.mp4", 0)) + "," +
                                  recorder("display", session("screen.mp4", 0), crop));
  EXPECT_EQ(both.display_path, dir / "recording" / "screen.m3u8");
  EXPECT_EQ(both.content_rect, (vl_project::Rect{5, 6, 70, 80}));
  EXPECT_TRUE(both.camera_files.empty());

  auto window = sources_of(dir, recorder("window", session("window.mp4", 0, R"(, "bounds": {"x": 1, "y": 2, "width": 3, "height": 4})"), crop));
  EXPECT_EQ(window.display_path, dir / "recording" / "window.mp4");
  EXPECT_EQ(window.content_rect, (vl_project::Rect{1, 2, 3, 4}));  // bounds win over the crop

  // A webcam whose files are gone gives way to a camera recorder that has its file.
  auto camera = sources_of(dir, recorder("display", session("screen.mp4", 1000)) + "," +
                                    recorder("webcam", session("gone.mp4", 0)) + "," +
                                    recorder("camera", session("camera.mp4", 2200) + "," + session("gone.mp4", 0)) +
                                    "," + recorder("microphone", session("camera.mp4", 0) + "," + session("x.m4a", 0)));
  // With neither bounds nor a crop the content area is the whole 320 x 180 picture.
  EXPECT_EQ(camera.content_rect, (vl_project::Rect{0, 0, 320, 180}));
  // The second session of the camera recorder names a missing file and is dropped, while the first
  // one is kept.
  ASSERT_EQ(camera.camera_files, std::vector<fs::path>{dir / "recording" / "camera.mp4"});
  // The offset is the display's start less the camera's: 1000 - 2200 = -1200, so a camera that
  // started later gives a negative number.
  EXPECT_EQ(camera.camera_offset_ms, -1200);
  // Two sessions are listed, but only the one whose file exists counts.
  EXPECT_EQ(camera.microphone_files.size(), 1u);

  ::setenv("VL_DEBUG_CAMERA", (dir / "recording").c_str(), 1);  // a folder: ignored
  EXPECT_EQ(sources_of(dir, recorder("display", session("screen.mp4", 0))).camera_files.size(), 0u);
  ::setenv("VL_DEBUG_CAMERA", (dir / "recording" / "window.mp4").c_str(), 1);
  auto debug = sources_of(dir, recorder("display", session("screen.mp4", 1000)) + "," +
                                   recorder("webcam", session("camera.mp4", 0)));
  ::unsetenv("VL_DEBUG_CAMERA");
  // The file from the variable replaces the webcam's own, although camera.mp4 is present.
  EXPECT_EQ(debug.camera_files, std::vector<fs::path>{dir / "recording" / "window.mp4"});
  // By the recorders' start times the offset would be 1000 - 0 = 1000; a camera given through the
  // variable gets none.
  EXPECT_EQ(debug.camera_offset_ms, 0);
}

// sync_items has to do three things at once: keep the tracks that are drawn, move linked clips to
// where their source moment now plays, and drop videos and texts that no kept clip uses.
TEST(ItemSources, KeepsTheDrawnTracksAndReleasesWhatIsGone) {
  vl_project::Project project = testing::basic_project();
  auto& scene = project.scenes.front();
  const auto clip = [](const char* id, std::optional<std::string> media, std::optional<double> link) {
    vl_project::Clip c;
    c.id = id;
    c.media = std::move(media);
    // An arbitrary start that no link below leads to, so a clip still showing 123 was not moved.
    c.output_start_ms = 123;
    c.source_end_ms = 1000;
    if (link) c.link = vl_project::Link{*link};
    return c;
  };
  using K = vl_project::ItemTrackKind;
  const auto track = [](const char* id, K kind, std::optional<std::string> role, std::vector<vl_project::Clip> clips) {
    vl_project::Track t;
    t.id = id;
    t.kind = kind;
    t.role = std::move(role);
    t.clips = std::move(clips);
    return t;
  };
  // Of these five tracks only the overlay and the text track are to be kept, in this order. Clips
  // on media "A" sit in the audio track and in the video track without a role, so nothing that is
  // drawn refers to "A".
  vl_project::tracks::write_tracks(
      scene, {track("audio", K::Audio, std::nullopt, {clip("a", "A", std::nullopt)}),
              track("overlay", K::Video, "overlay", {clip("o1", "B", 7000.0), clip("o2", "B", 5000.0)}),
              track("plain", K::Video, std::nullopt, {clip("v", "A", std::nullopt)}),
              track("text", K::Text, std::nullopt, {clip("t1", std::nullopt, 1500.0)}),
              track("captions", K::Captions, std::nullopt, {})});
  vl_project::MediaItem first, second;
  // Both items get the same id on purpose, to see which path is used.
  first.id = second.id = "B";
  first.path = "one.mp4";
  second.path = "two.mp4";
  vl_project::tracks::write_media(scene, {first, second});

  // The second segment starts at 4000 in the output and at 6000 in the source, so source time 4000
  // to 6000 is cut out. A link at 7000 lands at 4000 + (7000 - 6000) = 5000, and one at 5000 falls
  // in the gap and has no place.
  std::vector<vl_engine::TimelineSegment> segments = {{0, 0, 4000, 0, 4000, 1, false},
                                                      {1, 4000, 7000, 6000, 9000, 1, false}};
  ItemSources items;
  // Both ids start with a video, so the missing "A" later shows a release and not something never
  // made.
  for (const char* id : {"A", "B"}) {
    auto made = source::VideoSource::create(testing::gpu(), id, "overlay");
    items.videos.emplace(id, std::move(*made));
  }
  // No clip is called "gone", while "t1" is a clip of the text track; only the second may outlive
  // the sync.
  items.texts.emplace("gone", vl_session::TextTexture{"k", {}, {}});
  items.texts.emplace("t1", vl_session::TextTexture{"k", {}, {}});
  sync_items(items, project, segments);

  ASSERT_EQ(items.tracks.size(), 2u);
  EXPECT_EQ(items.tracks[0].id, "overlay");
  EXPECT_EQ(items.tracks[1].id, "text");
  EXPECT_EQ(items.tracks[0].clips[0].output_start_ms, 5000);  // linked at 7000, shown from 4000 for 6000
  EXPECT_EQ(items.tracks[0].clips[1].output_start_ms, 123);   // linked inside the cut: stays
  EXPECT_EQ(items.tracks[1].clips[0].output_start_ms, 1500);
  EXPECT_EQ(items.media.at("B").path, "two.mp4");  // the later item of an id wins
  EXPECT_EQ(items.videos.count("A"), 0u);          // only the undrawn video track used A
  EXPECT_EQ(items.videos.count("B"), 1u);
  EXPECT_EQ(items.texts.count("gone"), 0u);
  EXPECT_EQ(items.texts.count("t1"), 1u);

  segments = {{0, 3000, 4000, 1000, 3000, 2, false}};  // twice as slow
  sync_items(items, project, segments);
  // The link at 1500 lies 500 after the segment's source start of 1000. At factor 2 that is 1000
  // of output after 3000, hence 4000.
  EXPECT_EQ(items.tracks[1].clips[0].output_start_ms, 4000);
  // `scene` refers into this list and must not be used from here on.
  project.scenes.clear();
  sync_items(items, project, segments);  // no scene: unchanged
  EXPECT_EQ(items.tracks.size(), 2u);
}

void write_png(const fs::path& p, std::uint8_t red) {
  const std::uint8_t px[4] = {red, 0, 0, 255};
  auto png = vl_image::encode_png(vl::RgbaImage{1, 1, {px, px + 4}}, vl_image::kFastPng);
  write_text(p, std::string(png->begin(), png->end()));
}

TEST(SessionBackground, ResolvesColoursGradientsAndPicturesInsideThePackage) {
  const fs::path dir = testing::make_package("background", false);
  write_png(dir / "assets" / "photo.png", 200);
  write_png(dir / "media" / "photo.png", 100);
  // A real picture beside the package. The paths that lead to it must be turned down for where it
  // lies, not because nothing is there.
  write_png(dir.parent_path() / "outside.png", 50);
  EditSession s = open_or_die(dir);
  // A reference into the session's own project: each change below is seen by the next
  // background_layer() with no call to rebuild().
  auto& bg = s.package.project.config.styles.background;
  using B = vl_render::FrameBackground;
  // Gives a pointer into the background passed in, or null when it is not a picture. On a
  // temporary it holds only to the end of the full expression, which is why the first result is
  // kept in `photo`.
  const auto image_of = [&](const vl_render::FrameBackground& f) { return std::get_if<B::Image>(&f.kind); };

  bg.type = "color";
  bg.color = "not a colour";
  // A colour that cannot be read becomes opaque black.
  EXPECT_EQ(std::get<B::Solid>(s.background_layer().kind).color, (vl_render::Color{0, 0, 0, 1}));

  bg.type = "image";
  bg.image = vl_json::Value("photo.png");
  auto photo = s.background_layer();
  ASSERT_TRUE(image_of(photo));
  // A bare name is looked up in assets, though media holds a picture of the same name. The key
  // names the file that was found, not the text in the project.
  EXPECT_EQ(s.background_texture->first, "image:assets/photo.png");
  EXPECT_EQ(image_of(s.background_layer())->texture, image_of(photo)->texture);  // cached
  bg.image = vl_json::Value("media/photo.png");
  EXPECT_TRUE(image_of(s.background_layer()));
  // A path with its folder is taken from the package root. The single cached entry now belongs to
  // this picture.
  EXPECT_EQ(s.background_texture->first, "image:media/photo.png");

  // One path climbs out with "..", the other is absolute; both reach the existing picture and both
  // fall back to the gradient.
  for (const std::string& outside : {std::string("../outside.png"), (dir.parent_path() / "outside.png").string()}) {
    SCOPED_TRACE(outside);
    bg.image = vl_json::Value(outside);
    EXPECT_TRUE(std::holds_alternative<B::Gradient>(s.background_layer().kind));
  }

  bg.type = "system";
  bg.system_name = "nowhere/none.jpg";
  EXPECT_TRUE(std::holds_alternative<B::Gradient>(s.background_layer().kind));

  bg.type = "image";
  bg.image = vl_json::Value("broken.png");
  write_text(dir / "assets" / "broken.png", "not a picture");
  EXPECT_TRUE(std::holds_alternative<B::Gradient>(s.background_layer().kind));
  // A picture that failed to load must not be remembered as failed: once the file is mended under
  // the same name, the next call shows it.
  write_png(dir / "assets" / "broken.png", 10);  // tried again on the next frame
  EXPECT_TRUE(image_of(s.background_layer()));

  write_text(dir / "assets" / "click.m4a", "x");
  // The folder in the name is dropped and the file is found directly in assets. Without such a
  // file the result is empty, as the next check shows.
  EXPECT_EQ(s.asset_path("sounds/click.m4a"), dir / "assets" / "click.m4a");
  EXPECT_FALSE(s.asset_path("no-such-track.m4a"));
}

TEST(SessionState, SizesPreviewsAndReloads) {
  // Crops to the left half and starts the first slice 500 ms into the source, so sizes and times
  // differ from those of the plain recording.
  const fs::path dir = testing::make_package("state", false, [](vl_project::Project& p) {
    p.config.crop.rect01 = {0, 0, 0.5, 1};
    p.scenes.front().slices.front().source_start_ms = 500;
  });
  EditSession s = open_or_die(dir);
  // Half of 320 and all of 180. The time lies far past the end and is still answered.
  EXPECT_EQ(s.source_size_at(99999), (std::pair<std::uint32_t, std::uint32_t>{160, 180}));
  EXPECT_EQ(s.frame_size_at(99999), (std::pair<std::uint32_t, std::uint32_t>{160, 180}));
  // A time that is not a number must still give the size, although every comparison with it is
  // false.
  EXPECT_EQ(s.frame_size_at(std::nan("")), (std::pair<std::uint32_t, std::uint32_t>{160, 180}));
  // Past the end the time stops one frame short of 3000, at about 2966.7, since a frame starting
  // at 3000 would lie outside the slice. Before the start it stops at the slice's 500.
  EXPECT_NEAR(s.source_time_at(99999), 3000 - 1000.0 / 30, 1e-9);
  EXPECT_EQ(s.source_time_at(-10), 500);
  // Keeps the 320:180 shape: a height of 1 would give 1.78, and 2 comes out; a height of 360 gives
  // 640.
  EXPECT_EQ(s.preview_width_at(0, 1), 2u);
  EXPECT_EQ(s.preview_width_at(0, 360), 640u);  // the crop is not applied to the preview's shape
  // A thousandth of 320 x 180 is less than one pixel, and the size stops at 2 x 2 instead of
  // falling to zero.
  s.package.project.config.crop.rect01 = {0, 0, 0.001, 0.001};
  s.rebuild();
  EXPECT_EQ(s.source_size_at(0), (std::pair<std::uint32_t, std::uint32_t>{2, 2}));
  EXPECT_EQ(s.frame_size_at(-5), (std::pair<std::uint32_t, std::uint32_t>{2, 2}));

  // Any value will do: the raw preview frame has to clear it, so that the next frame does not
  // carry on from an earlier time.
  s.previous_time = 5;
  auto raw = s.preview_source_frame(100, 320, 180);
  ASSERT_TRUE(raw) << raw.error().text();
  ASSERT_EQ(raw->layers.size(), 1u);
  // The whole picture is shown although the crop is still a thousandth wide: the source preview
  // leaves the crop out.
  EXPECT_EQ(std::get<vl_render::Layer::Screen>(raw->layers[0].kind).uv, (vl::Rect{0, 0, 1, 1}));
  EXPECT_FALSE(s.previous_time);

  // A folder without the recording: the old sources stay in use.
  const fs::path moved = testing::scratch_dir("state-moved") / "q.vorelle";
  fs::create_directories(moved);
  auto failed = s.reload_sources(moved);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "display media file missing: screen.mp4");
  EXPECT_EQ(s.screen.path, dir / "recording" / "screen.m3u8");
  // A frame can still be built after the failed reload, so the new sources are put in place only
  // once they have been found.
  EXPECT_TRUE(s.build_frame(100, 320, 180));
  // The empty folder is taken away so that the package can be renamed to that path.
  fs::remove_all(moved);
  fs::rename(dir, moved);
  ASSERT_TRUE(s.reload_sources(moved));
  EXPECT_EQ(s.screen.path, moved / "recording" / "screen.m3u8");
  // The reload leaves no decoder behind, so none goes on reading from the old path after the
  // frames built above.
  EXPECT_FALSE(s.screen.decoder);
}

}  // namespace
}  // namespace vl_session
