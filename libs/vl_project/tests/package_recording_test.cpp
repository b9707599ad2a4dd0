// A package whose recording folder the recorder wrote opens with that recording's description.
#include "package_fixture.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_recording/metadata/metadata_writer.h"

#include <gtest/gtest.h>

namespace vl_recording {
namespace {

using vl_project::testing::fresh_folder;

TEST(PackageRecording, OpenReadsTheMetadataTheRecorderWrote) {
  const std::filesystem::path folder = fresh_folder("package_recording") / "Demo.vorelle";
  vl_project::ProjectPackage made;
  made.folder = folder;
  // Creating and saving the project comes first, so that open_package later finds a project file
  // beside the recording folder.
  made.meta = vl_project::PackageMeta::create();
  made.project.version = "4.0.0";
  made.project.id = "demo000001";
  made.project.name = "Demo";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(vl_project::save_project(made));

  RecordingInfo info;
  info.bounds = {0, 0, 1280, 720};
  info.version = "vorelle-0.1.72";
  info.capture_keystrokes = false;
  info.audio = {{"mic", "microphone", 2}};
  // The two spans agree: 500 to 2500 is 2000, and the last two values also lie 2000 apart.
  info.sessions = {{0, 500, 2500, 1.7e12, 1.7e12 + 2000}};
  std::filesystem::create_directories(folder / "recording");
  auto written = metadata::write_metadata(info, folder / "recording", "complete");
  ASSERT_TRUE(written) << written.error().fmt();

  auto opened = vl_project::open_package(folder);
  ASSERT_TRUE(opened) << opened.error().fmt();
  ASSERT_TRUE(opened->recording);
  // The comparison is with the description write_metadata returned, not with info, because the
  // state is handed to the writer as an argument and info never has it set here. A member lost or
  // altered between writing and reading makes the two differ.
  EXPECT_EQ(*opened->recording, *written);
  EXPECT_EQ(opened->recording->state, "complete");
}

}  // namespace
}  // namespace vl_recording
