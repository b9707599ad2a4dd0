// Taking unused appended video out of a package's recording, with the shortening recorded.
#include "app/projects/appended_cleanup.h"

#include "vl_project/file_io.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorelle::projects {
namespace {
namespace fs = std::filesystem;

// One call of the shortening callback: the folder it was handed and the length to keep. The table
// test collects these, so it can check how often the callback ran as well as its arguments.
struct Shortened {
  fs::path folder;
  double keep_ms = 0;
};

// A package whose 60 s recording had a 30 s and then a 10 s video appended (or none), and whose
// one scene holds the given slices.
fs::path package_with(const std::string& name, std::vector<std::pair<double, double>> slices, bool appended = true) {
  const fs::path root = fs::path(VL_TEST_TMP) / "appended_cleanup" / name;
  // The table test asks for the same name in every case, and a recursive copy without an overwrite
  // option fails on files that already exist. Each call therefore starts from an empty folder.
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path package = root / "Native.vorelle";
  fs::copy(fs::path(VL_SOURCE_DIR) / "libs/vl_project/tests/fixtures/packages/Native.vorelle", package,
           fs::copy_options::recursive);
  if (appended) {
    const fs::path metadata = package / "recording" / "metadata.json";
    std::stringstream text;
    text << std::ifstream(metadata).rdbuf();
    std::string s = text.str();
    const std::string anchor = "\"configuration\": {";
    // The key goes in right behind the brace, with a trailing comma so the members after it stay
    // valid JSON. The fixture must contain the anchor text exactly, space included. Each pair is
    // start and length in ms: 60000 + 30000 = 90000, where the second part begins.
    s.insert(s.find(anchor) + anchor.size(), "\"vlAppended\": [[60000, 30000], [90000, 10000]],");
    EXPECT_TRUE(vl_project::write_file(metadata, s));
  }
  auto opened = vl_project::open_package(package);
  EXPECT_TRUE(opened) << opened.error().fmt();
  vl_project::Scene& scene = opened->project.scenes.at(0);
  // Copied by value, because clearing the slices below destroys the original.
  const vl_project::Slice kept = scene.slices.at(0);
  // Shrinking keeps the first element in place, so `scene` stays valid. With the other scenes
  // gone, the given slices are the only ones that can use any video.
  opened->project.scenes.resize(1);
  scene.slices.clear();
  for (auto [start, end] : slices) {
    vl_project::Slice& slice = scene.slices.emplace_back(kept);
    slice.source_start_ms = start;
    slice.source_end_ms = end;
  }
  EXPECT_TRUE(vl_project::save_project(*opened));
  return package;
}

TEST(AppendedCleanup, ShortensToTheUnusedTailAndSaysSoOnce) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> slices;
    std::optional<double> keep;
  };
  // The parts end at 60000, 90000 and 100000 ms. An overlap of 1 ms does not count as use, so
  // 60001 still keeps 60000, while 60002 keeps the whole first part, up to 90000. The slice from
  // 89500 to 90500 reaches into the last part, so there is no unused tail and no call.
  const Case cases[] = {
      {"only the recording used", {{0, 60000}}, 60000.0},
      {"the last part used", {{0, 60000}, {89500, 90500}}, std::nullopt},
      {"touches the first part by 1 ms", {{0, 60001}}, 60000.0},
      {"uses 2 ms of the first part", {{0, 60002}}, 90000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path package = package_with("table", c.slices);
    std::vector<Shortened> calls;
    auto line = take_out_unused_appended_video(package, [&](const fs::path& folder, double keep_ms) {
      calls.push_back({folder, keep_ms});
      return vl::Result<void, vl_recording::RecordingError>{};
    });
    if (!c.keep) {
      EXPECT_TRUE(calls.empty());
      EXPECT_FALSE(line);
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].folder, package / "recording");
    EXPECT_EQ(calls[0].keep_ms, *c.keep);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->level, vl::log::Level::Info);
    EXPECT_EQ(line->text, "took unused appended video out of " + package.string() + " (kept " +
                              std::to_string(static_cast<long long>(*c.keep)) + " ms)");
  }
}

TEST(AppendedCleanup, AFailedShorteningIsAWarningLine) {
  const fs::path package = package_with("failure", {{0, 60000}});
  ::testing::internal::CaptureStderr();
  auto line = take_out_unused_appended_video(package, [](const fs::path&, double) -> vl::Result<void, vl_recording::RecordingError> {
    return vl::Err(vl_recording::RecordingError::capture("ffmpeg was stopped"));
  });
  // The capture ends before the first ASSERT, whose early return would otherwise leave stderr
  // redirected for the tests that follow.
  const std::string logged = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->level, vl::log::Level::Warn);
  const std::string text = "could not take unused appended video out of " + package.string() + ": capture: ffmpeg was stopped";
  EXPECT_EQ(line->text, text);
  EXPECT_NE(logged.find(" warning vorelle::app: " + text + "\n"), std::string::npos) << logged;
}

TEST(AppendedCleanup, LeavesAloneWhatHasNothingToTakeOut) {
  const fs::path root = fs::path(VL_TEST_TMP) / "appended_cleanup" / "not_a_package";
  fs::remove_all(root);
  fs::create_directories(root);
  // The first folder is empty, the second a package without appended parts. Its slice stops at
  // 1000 ms, which shows that unused recording alone is no reason to shorten.
  for (const fs::path& folder : {root, package_with("never_appended", {{0, 1000}}, false)}) {
    bool shortened = false;
    ::testing::internal::CaptureStderr();
    auto line = take_out_unused_appended_video(folder, [&](const fs::path&, double) {
      shortened = true;
      return vl::Result<void, vl_recording::RecordingError>{};
    });
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(line);
    EXPECT_FALSE(shortened);
  }
}

}  // namespace
}  // namespace vorelle::projects
