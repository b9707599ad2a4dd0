// What the program's start keeps of a program killed before it: the recordings it left become
// projects, as a Finish makes them, and its exports' partial files go. The recordings here are
// real (ffmpeg media in the recorder's layout), left as a kill leaves them.
#include "app/screens/recorder/recording_lock.h"
#include "app/shell/kept_at_start.h"
#include "support/editor_fixture.h"
#include "vl_capture/finish_reserve.h"
#include "vl_capture/testing/recording_fixture.h"
#include "vl_recording/metadata/metadata_writer.h"
#include "vl_session/preview_picture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

namespace vorelle::shell {
namespace {

namespace fs = std::filesystem;

struct KeptAtStartTest : ::testing::Test {
  void SetUp() override {
    dir = fs::path(VL_TEST_TMP) / "kept-at-start" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    recordings = dir / "Recordings";
    projects = dir / "Projects";
    fs::create_directories(projects);
  }
  void TearDown() override {
    for (const fs::path& p : made)
      while (vl_session::preview::preview_pending(p)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // A 4 s recording killed during its session (`under_way`: its metadata notes the session with
  // no length yet, the reserve still there) or during its finish (the session ended, the reserve
  // given back), with a marker in its log.
  fs::path left_recording(const std::string& name, bool under_way) {
    vl_capture::testing::RecordingSpec spec = vl_capture::testing::screen_recording();
    const fs::path folder = vl_capture::testing::make_recording(recordings / name, spec);
    vl_recording::SessionSpan& s = spec.info.sessions.back();
    if (under_way) {
      s.process_end_ms = s.process_start_ms;
      s.unix_end_ms = s.unix_start_ms;
      std::ofstream(folder / vl_capture::kFinishReserveName) << "room";
    }
    EXPECT_TRUE(vl_recording::metadata::write_metadata(spec.info, folder, "partial"));
    std::ofstream(folder / "zavodarozive.log", std::ios::app)
        << "2027-01-01T10:15:25.000+0000 notice   [Recorder] Marker added at 1500 ms\n";
    return folder;
  }

  // An export's partial file beside the projects of a process that is gone.
  fs::path left_partial() const {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const fs::path file = projects / ("Demo.vl-partial-" + std::to_string(gone) + "-0.mp4");
    std::ofstream(file) << std::string(48, '\0');
    return file;
  }

  KeptAtStart keep() {
    KeptAtStart kept = keep_left_work(recordings, projects, {projects}, dir / "recording.lock");
    made.insert(made.end(), kept.packages.begin(), kept.packages.end());
    return kept;
  }

  fs::path dir, recordings, projects;
  std::vector<fs::path> made;
};

TEST_F(KeptAtStartTest, ALeftRecordingBecomesAProjectHoldingItsSessionUnderWay) {
  const fs::path cut = left_recording("Display 2027-01-01 10.15.23", true);
  const fs::path finishing = left_recording("Display 2027-01-01 10.20.00", false);
  const fs::path partial = left_partial();

  // Another program records: the folder without its reserve may be its finish, and stays.
  std::optional<KeptAtStart> kept;
  {
    auto other = recorder::RecordingLock::take(dir / "recording.lock");
    ASSERT_TRUE(other);
    kept = keep();
  }
  EXPECT_FALSE(fs::exists(partial)) << "the killed export's partial file is still there";
  ASSERT_EQ(kept->packages.size(), 1u);
  const fs::path package = kept->packages[0];
  EXPECT_EQ(kept->notices, std::vector<std::string>{"A recording cut short at 0:04 was kept: Display 2027-01-01 10.15.23"});
  EXPECT_FALSE(fs::exists(cut)) << "the recording was not moved into its project";
  EXPECT_TRUE(fs::exists(finishing));

  // The project holds the session cut short, its chapters the logged marker, and it opens; the
  // recording stays "partial".
  auto m = vl_recording::load_recording_metadata(package / "recording");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->state, "partial");
  ASSERT_EQ(m->sessions.size(), 1u);
  EXPECT_NEAR(m->sessions[0].duration_ms, 4000, 100);
  EXPECT_FALSE(fs::exists(package / "recording" / vl_capture::kFinishReserveName));
  std::ifstream project(package / "project.json");
  const std::string text((std::istreambuf_iterator<char>(project)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Chapter 2"), std::string::npos) << "the logged marker made no chapter";
  auto session = vl_session::EditSession::open(package, vl_session::testing::gpu());
  ASSERT_TRUE(session) << session.error().text();

  // Once no program records, the one left during its finish is kept too; nothing is kept twice.
  kept = keep();
  ASSERT_EQ(kept->packages.size(), 1u);
  EXPECT_EQ(kept->notices, std::vector<std::string>{"A recording cut short at 0:04 was kept: Display 2027-01-01 10.20.00"});
  EXPECT_FALSE(fs::exists(finishing));
  EXPECT_TRUE(keep().packages.empty());
}

}  // namespace
}  // namespace vorelle::shell
