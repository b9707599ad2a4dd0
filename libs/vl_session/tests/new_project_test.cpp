/*
 * Runs the making of a project from a recording folder on real temporary folders, from the marker
 * rules alone up to a package that opens and draws. The recording is moved, not copied, so each
 * call to new_project_from_recording needs a recording folder of its own, and failures are judged
 * by what is left on disk. Most results are read back from the saved package instead of the
 * returned value. LOCALAPPDATA is set or cleared where the wallpaper choice is checked, because
 * the installed wallpapers would otherwise change the result.
 */
#include "vl_session/create/new_project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "package_fixture.h"
#include "vl_capture/testing/recording_fixture.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/package.h"
#include "vl_project/tracks.h"
#include "vl_render/compositor.h"
#include "vl_session/edit_session.h"

namespace vl_session::create {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
namespace recording = vl_capture::testing;
using vl_json::Value;

// Leaves the ids out, so that expected chapters can be written as plain pairs.
std::vector<std::pair<std::string, double>> titles_and_times(const std::vector<vl_project::Chapter>& chapters) {
  std::vector<std::pair<std::string, double>> out;
  for (const auto& c : chapters) out.emplace_back(c.title, c.source_ms);
  return out;
}

TEST(NewProject, ChaptersFromMarkers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> markers;
    double duration;
    std::vector<std::pair<std::string, double>> chapters;
  };
  // Markers are sorted and NaN is dropped. Those less than a second from the start, from the last
  // kept marker or from the end are skipped; exactly a second is enough, as 4000 after 3000 shows.
  // A first chapter at 0 is added only if some marker survives, so 1000 in a recording of 1500
  // gives no chapters at all.
  const Case cases[] = {
      // 500 is too early, 3500 lies within a second of 3000, 9000 is exactly a second before the end.
      {{500, 3000, 3500, 9000}, 10000, {{"Chapter 1", 0}, {"Chapter 2", 3000}, {"Chapter 3", 9000}}},
      {{9000, nan, 3000, 4000}, 10000, {{"Chapter 1", 0}, {"Chapter 2", 3000}, {"Chapter 3", 4000}, {"Chapter 4", 9000}}},
      {{3000, 3600, 4200}, 10000, {{"Chapter 1", 0}, {"Chapter 2", 3000}, {"Chapter 3", 4200}}},  // 4200 vs kept 3000
      {{}, 10000, {}},
      {{200, 9500}, 10000, {}},
      {{1000}, 1500, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.markers));
    const auto chapters = chapters_from_markers(c.markers, c.duration);
    EXPECT_EQ(titles_and_times(chapters), c.chapters);
    for (const auto& chapter : chapters) {
      EXPECT_EQ(chapter.id.size(), 10u);
      EXPECT_FALSE(chapter.card);
    }
  }
}

TEST(NewProject, MarkerDates) {
  struct Case {
    double start, marker;
    std::string text;
  };
  // The sum of start and marker is rounded down to a whole millisecond, also below zero: 3000.9
  // ends in .000 and -0.5 in .999 of the second before. A time that no date can hold gives an
  // empty text.
  const Case cases[] = {
      {0, 1500, "1970-01-01T00:00:01.500Z"},
      {1714566896000, 3000.9, "2024-05-01T12:34:59.000Z"},
      {1714566896000, -0.5, "2024-05-01T12:34:55.999Z"},
      {0, -1, "1969-12-31T23:59:59.999Z"},
      {0, std::numeric_limits<double>::infinity(), ""},
      {0, 1e300, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(marker_date_text(c.start, c.marker), c.text);
  }
}

// The project.json that the save wrote, read back.
vl_project::Project saved_project(const fs::path& package) {
  auto opened = vl_project::open_package(package);
  EXPECT_TRUE(opened) << (opened ? "" : opened.error().fmt());
  // After a failure is reported, a default project lets the calling test go on to its other
  // checks.
  return opened ? opened->project : vl_project::Project{};
}

TEST(NewProject, FromARecordingFolderOpensAsASession) {
  const fs::path dir = testing::fresh_folder();
  ScopedEnv local("LOCALAPPDATA", (dir / "local").string());
  // The file holds a single byte, so picking it as the wallpaper must not depend on its being a
  // decodable picture.
  testing::write_file(dir / "local/vorelle/system-wallpapers/backgrounds/Windows/img0.jpg", "x");
  recording::RecordingSpec spec = recording::screen_recording();
  spec.click_times_ms = {1500};
  const fs::path recording = recording::make_recording(dir / "recordings/2024-05-01 12.34.56", spec);

  NewProjectOptions options;
  options.name = recording.filename().string();
  options.projects_dir = dir / "Vorelle Projects";
  // Of these, 500 is too early and 2000 is within a second of 1500, while 3000 is exactly a second
  // before the end at 4000. That leaves chapters at 0, 1500 and 3000, although the markers file
  // keeps all four.
  options.markers = {500, 1500, 2000, 3000};
  options.auto_zoom = true;
  auto made = new_project_from_recording(recording, options);
  ASSERT_TRUE(made) << made.error().text();

  // The dots are taken out of the recording's name for both the folder and the project name.
  const fs::path package = options.projects_dir / "2024-05-01 123456.vorelle";
  EXPECT_EQ(made->folder, package);
  // The recording now lives inside the package, so its old folder must be gone.
  EXPECT_FALSE(fs::exists(recording));
  for (const char* entry : {"data", "QuickLook", "assets", "recording/channel-1-display-0.m3u8", "project.json",
                            "meta.json", "recording-markers.json"}) {
    EXPECT_TRUE(fs::exists(package / entry)) << entry;
  }
  EXPECT_FALSE(made->migrated);
  ASSERT_TRUE(made->recording);

  const vl_project::Project project = saved_project(package);
  EXPECT_EQ(project.version, "4.0.0");
  EXPECT_EQ(project.name, "2024-05-01 123456");
  EXPECT_EQ(project.config.styles.background.system_name, "Windows/img0.jpg");
  EXPECT_EQ(project.config.styles.screen_border_radius, 0);  // no crop rectangle: no corners, no padding
  EXPECT_EQ(project.config.output.padding_ratio01, 0);
  EXPECT_TRUE(project.data.get("recordingFlags"));
  ASSERT_EQ(project.scenes.size(), 1u);
  const vl_project::Scene& scene = project.scenes.front();
  EXPECT_EQ(scene.type, "recording");
  EXPECT_EQ(scene.name, "Default");
  ASSERT_EQ(scene.slices.size(), 1u);
  EXPECT_EQ(scene.slices[0].source_start_ms, 0);
  EXPECT_EQ(scene.slices[0].source_end_ms, 4000);
  ASSERT_FALSE(scene.zooms.empty());  // from the press at 1.5 s
  for (const auto& zoom : scene.zooms) EXPECT_EQ(zoom.zoom, 2.0);
  EXPECT_EQ(titles_and_times(vl_project::tracks::read_chapters(scene)),
            (std::vector<std::pair<std::string, double>>{{"Chapter 1", 0}, {"Chapter 2", 1500}, {"Chapter 3", 3000}}));

  // Every marker, unfiltered, with its wall-clock date.
  auto markers = vl_project::read_envelope(*vl_project::read_file(package / "recording-markers.json"));
  ASSERT_TRUE(markers);
  const auto& list = markers->json.as_array();
  ASSERT_EQ(list.size(), 4u);
  // Both the number and the order of the keys are fixed: id, then date.
  const auto& first = list[0].as_object();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first.at(0).key, "id");
  EXPECT_EQ(first.at(1).key, "date");
  // The recording starts at 12:34:56, so the marker at 500 ms falls at 56.500 and the one at 3000
  // ms at 59.000.
  EXPECT_EQ(list[0].as_object().get("date")->as_string(), "2024-05-01T12:34:56.500Z");
  EXPECT_EQ(list[3].as_object().get("date")->as_string(), "2024-05-01T12:34:59.000Z");

  // The package opens as a session and draws its recording.
  auto session = EditSession::open(package, testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  EXPECT_EQ(session->media.width, 320u);
  auto compositor = vl_render::Compositor::create(testing::gpu());
  ASSERT_TRUE(compositor);
  EXPECT_TRUE(session->render_frame(*compositor, 2000, 320, 180));

  // The same name again takes the next free one.
  const fs::path again = recording::make_recording(dir / "recordings/2024-05-01 12.34.56", recording::screen_recording());
  options.markers.clear();
  auto second = new_project_from_recording(again, options);
  ASSERT_TRUE(second) << second.error().text();
  EXPECT_EQ(second->folder, options.projects_dir / "2024-05-01 123456 2.vorelle");
}

TEST(NewProject, LookFollowsTheCapture) {
  using vl_project::Rect;
  struct Case {
    const char* name;
    std::optional<Rect> crop;
    std::optional<Rect> bounds;  // none: the recording has no display recorder at all
    bool device_frame;
    std::optional<std::string> frame_key;
    double radius, padding;
  };
  // The long side over the short side picks the frame: 1.78 and 1.6 give a phone, 1.33 a tablet. A
  // device frame wins over a crop, so the fifth case has neither the radius of 16 nor the padding
  // of 0.1. Without a screen there is no shape to pick a frame from, but the device padding still
  // applies.
  const Case cases[] = {
      {"screen", std::nullopt, Rect{0, 0, 1920, 1080}, false, std::nullopt, 0, 0},
      {"area", Rect{10, 10, 800, 600}, Rect{0, 0, 1920, 1080}, false, std::nullopt, 16, 0.1},
      {"upright phone", std::nullopt, Rect{0, 0, 1080, 1920}, true, "phone-black", 0, 0.08},
      {"tablet", std::nullopt, Rect{0, 0, 1920, 1440}, true, "tablet-black", 0, 0.08},
      {"ratio 1.6", Rect{0, 0, 1000, 1600}, Rect{0, 0, 1000, 1600}, true, "phone-black", 0, 0.08},
      {"no screen", std::nullopt, std::nullopt, true, std::nullopt, 0, 0.08},
  };
  const fs::path dir = testing::fresh_folder();
  ScopedEnv local("LOCALAPPDATA", std::nullopt);  // no wallpaper cache
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Named after the case, so that each one gets its own recording folder and package.
    const fs::path recording = dir / "recordings" / c.name;
    if (c.bounds) {
      recording::RecordingSpec spec = recording::screen_recording();
      // Only the saved configuration is read below, so the recording can do without a video.
      spec.screen_video = false;
      spec.info.crop = c.crop;
      spec.info.bounds = *c.bounds;
      recording::make_recording(recording, spec);
    } else {
      // With an empty recorder list there are no bounds, which leaves the screen's size unknown.
      testing::write_file(recording / "metadata.json", R"({"recorders": [], "sessions": []})");
    }
    NewProjectOptions options;
    options.name = c.name;
    options.projects_dir = dir / "projects";
    options.device_frame = c.device_frame;
    auto made = new_project_from_recording(recording, options);
    ASSERT_TRUE(made) << made.error().text();
    // Binding a reference to a member of the returned project keeps that whole temporary alive
    // until the end of the loop body.
    const vl_project::Config& config = saved_project(made->folder).config;
    EXPECT_EQ(config.device.frame_key, c.frame_key);
    EXPECT_EQ(config.styles.screen_border_radius, c.radius);
    EXPECT_EQ(config.output.padding_ratio01, c.padding);
    // With no wallpaper folder to look in, the built-in default name is used in every case.
    EXPECT_EQ(config.styles.background.system_name, "Neon/dracula.jpg");
  }
}

TEST(NewProject, GivenConfigurationAndSparseRecordings) {
  const fs::path dir = testing::fresh_folder();
  ScopedEnv local("LOCALAPPDATA", std::nullopt);

  // A given configuration keeps its wallpaper and padding; its crop starts over.
  recording::RecordingSpec spec = recording::screen_recording();
  spec.screen_video = false;
  // Missing event files must lead to a project without zooms, not to an error.
  spec.event_files = false;  // automatic zooms asked for, but the event files are missing
  spec.click_times_ms = {1500};
  const fs::path recording = recording::make_recording(dir / "given", spec);
  vl_project::Config config;
  config.styles.background.system_name = "Custom/mine.jpg";
  config.output.padding_ratio01 = 0.3;
  config.crop.rect01 = {0.2, 0.2, 0.5, 0.5};
  // An unknown key inside the crop shows that the whole crop is replaced, not just its rectangle.
  config.crop.extra.insert("kept", Value(1));
  NewProjectOptions options;
  options.config = config;
  options.projects_dir = dir / "projects";
  options.auto_zoom = true;
  auto made = new_project_from_recording(recording, options);
  ASSERT_TRUE(made) << made.error().text();
  EXPECT_EQ(made->folder.filename(), "Recording.vorelle");  // an empty name
  const vl_project::Project project = saved_project(made->folder);
  EXPECT_EQ(project.config.styles.background.system_name, "Custom/mine.jpg");
  EXPECT_EQ(project.config.output.padding_ratio01, 0.3);
  EXPECT_EQ(project.config.crop, vl_project::CropConfig{});
  EXPECT_TRUE(project.scenes.front().zooms.empty());

  // Without top-level sessions the slice is empty and marker dates count from the epoch.
  testing::write_file(dir / "bare/metadata.json", R"({"recorders": []})");
  NewProjectOptions bare;
  bare.name = "bare";
  bare.projects_dir = dir / "projects";
  bare.markers = {1500};
  auto empty = new_project_from_recording(dir / "bare", bare);
  ASSERT_TRUE(empty) << empty.error().text();
  EXPECT_EQ(empty->project.scenes.front().slices.front().source_end_ms, 0);
  EXPECT_FALSE(empty->project.scenes.front().extra.get("vlChapters"));
  ASSERT_EQ(empty->markers.size(), 1u);
  EXPECT_EQ(empty->markers[0].as_object().get("date")->as_string(), "1970-01-01T00:00:01.500Z");
}

// Both failures come before the recording is touched. Only the start of the error text is
// compared, because the rest depends on the system.
TEST(NewProject, Failures) {
  const fs::path dir = testing::fresh_folder();
  NewProjectOptions options;
  options.projects_dir = dir / "projects";
  fs::create_directories(dir / "empty");
  auto no_metadata = new_project_from_recording(dir / "empty", options);
  ASSERT_FALSE(no_metadata);
  EXPECT_TRUE(no_metadata.error().text().starts_with("reading recording metadata: I/O error at ")) << no_metadata.error().text();
  // Metadata is read before the projects folder is made, so a folder that is no recording leaves
  // nothing behind.
  EXPECT_FALSE(fs::exists(options.projects_dir));

  testing::write_file(dir / "rec/metadata.json", R"({"recorders": []})");
  testing::write_file(dir / "file", "a file where the projects folder should be");
  // A file cannot have a folder inside it, so creating the projects folder has to fail.
  options.projects_dir = dir / "file/projects";
  auto blocked = new_project_from_recording(dir / "rec", options);
  ASSERT_FALSE(blocked);
  EXPECT_TRUE(blocked.error().text().starts_with("creating " + options.projects_dir.string() + ": "))
      << blocked.error().text();
  EXPECT_TRUE(fs::exists(dir / "rec/metadata.json"));
}

// A failure after the recording has moved into the package (here the project files cannot be
// written: their paths pass the system's limit, the package's own folders do not) puts the
// recording back and takes the half-made package away.
TEST(NewProject, LateFailureMovesTheRecordingBackAndRemovesThePackage) {
  const fs::path dir = testing::fresh_folder();
  const fs::path recording = recording::make_recording(dir / "rec", recording::screen_recording());
  // Lists paths relative to the recording, sorted because directory order is not fixed. Using an
  // error code turns a missing folder into an empty list instead of an exception.
  const auto listing = [&] {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(recording, ec), end; !ec && it != end; it.increment(ec)) {
      names.push_back(fs::relative(it->path(), recording));
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  // An empty list would also match a recording that had vanished, so there must be something to
  // compare.
  ASSERT_FALSE(before.empty());

  // <projects>/p.vorelle/recording (and QuickLook) end exactly at the longest path the system
  // takes; p.vorelle/project.tmp is longer.
  constexpr std::size_t kLongestPath = 4095;
  fs::path projects = dir;
  // The suffix has 20 characters, so the projects path must be 4075 long. Names of 200 characters
  // plus a separator fill it up, since a single longer name could break the limit for one
  // component.
  const std::size_t wanted = kLongestPath - std::string("/p.vorelle/recording").size();
  while (projects.string().size() + 201 <= wanted) projects /= std::string(200, 'd');
  // The last name takes up the remainder, less one character for the separator. "recording" then
  // ends at 4095, while "project.tmp", two characters longer, no longer fits.
  projects /= std::string(wanted - projects.string().size() - 1, 'e');
  // Checks the arithmetic first: a shorter path would let the save succeed, and a longer one would
  // fail before the recording is moved.
  ASSERT_EQ((projects / "p.vorelle/recording").string().size(), kLongestPath);

  NewProjectOptions options;
  options.name = "p";
  options.projects_dir = projects;
  auto made = new_project_from_recording(recording, options);
  ASSERT_FALSE(made);
  EXPECT_FALSE(fs::exists(projects / "p.vorelle"));
  // The same names as before show that the recording is back in its old place, not just that the
  // package is gone.
  EXPECT_EQ(listing(), before);
}

}  // namespace
}  // namespace vl_session::create
