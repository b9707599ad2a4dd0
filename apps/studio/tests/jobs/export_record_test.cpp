// The export record's follow-up of a job it is given by hand, the output paths and quality map
// of the export run, and a real start from an editor.

#include "app/jobs/export_record.h"
#include "app/jobs/export_run.h"

#include "support/editor_fixture.h"
#include "vl_core/known_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace vorelle::jobs {
namespace {

namespace fs = std::filesystem;

// A record following a job whose sending end the test holds.
struct Followed {
  Export e;
  std::optional<vl::Channel<ExportMsg>::Sender> tx;
  Followed() {
    auto [t, r] = vl::Channel<ExportMsg>::make();
    tx.emplace(std::move(t));
    e.receiver.emplace(std::move(r));
    e.cancel.emplace();
  }
};

TEST(ExportRun, OutputPathsAndQuality) {
  struct Case {
    const char* package;
    bool gif;
    ExportCodec codec;
    const char* file;
  } cases[] = {
      {"/x/Demo.vorelle", false, ExportCodec::Hevc, "Demo.mp4"},
      {"/x/Demo.vorelle", false, ExportCodec::ProRes, "Demo.mov"},
      {"/x/Demo.vorelle", false, ExportCodec::WebM, "Demo.webm"},
      {"/x/Demo.vorelle", true, ExportCodec::ProRes, "Demo.gif"},
      {"/x/my.project.vorelle", false, ExportCodec::H264, "my.project.mp4"},
      {"/x/.hidden", false, ExportCodec::H264, ".hidden.mp4"},
      {"/x/", false, ExportCodec::H264, "Named.mp4"},  // no file name: the project's name
  };
  ::unsetenv("VL_EXPORT_OUT");
  for (const Case& c : cases) {
    Export e;
    e.gif = c.gif;
    e.settings.codec = c.codec;
    EXPECT_EQ(output_path(e, c.package, "Named"), vl::projects_dir() / c.file) << c.package;
  }
  // VL_EXPORT_OUT is the whole path, even against the format; the job still gets the GIF codec.
  ::setenv("VL_EXPORT_OUT", "/tmp/out/clip.mp4", 1);
  Export gif;
  gif.gif = true;
  EXPECT_EQ(output_path(gif, "/x/Demo.vorelle", "Demo"), fs::path("/tmp/out/clip.mp4"));
  EXPECT_EQ(gif.job_codec(), ExportCodec::Gif);
  ::unsetenv("VL_EXPORT_OUT");

  EXPECT_EQ((std::vector<double>{quality_of(0), quality_of(1), quality_of(2), quality_of(3)}),
            (std::vector<double>{0.95, 0.75, 0.45, 0.2}));
}

TEST(ExportFollowUp, ProgressDetailsAndTheShareRequest) {
  struct Case {
    bool gif;
    ExportCodec codec;
    jobs::share::ShareSource expected;
  } cases[] = {
      {false, ExportCodec::H264, jobs::share::ExistingVideo{"/v/out.mp4"}},
      {false, ExportCodec::WebM, vl_export::ExportSettings{50, 0.45, 720, false}},
      {true, ExportCodec::H264, vl_export::ExportSettings{30, 0.45, 1080, false}},
  };
  for (const Case& c : cases) {
    Followed f;
    f.e.gif = c.gif;
    f.e.settings.codec = c.codec;
    f.e.settings.fps = 50;
    f.e.settings.height = 720;
    f.e.settings.quality = quality_of(2);
    f.e.settings.audio = false;
    f.e.share_pending = true;
    f.tx->send(ExportProgress{1, 10, 0});
    f.tx->send(ExportProgress{2, 10, 20});
    EXPECT_TRUE(f.e.poll_with(false));  // running: a repaint is wanted
    EXPECT_EQ(f.e.progress, (ExportProgress{2, 10, 20}));  // the last of the frame
    f.tx->send(VideoDetails{"T", "", {}, false});
    f.tx->send(ExportDone{fs::path("/v/out.mp4")});
    EXPECT_FALSE(f.e.poll_with(false));  // no repaint once there is a result
    EXPECT_FALSE(f.e.running());
    EXPECT_FALSE(f.e.cancel);
    EXPECT_EQ(f.e.result, (std::optional<ExportOutcome>(fs::path("/v/out.mp4"))));
    EXPECT_EQ(f.e.share_request, std::optional(c.expected));
    EXPECT_EQ(f.e.share_details->title, "T");
    EXPECT_EQ(f.e.share_status, (jobs::share::ShareStatus{0, "Starting\u2026"}));
    EXPECT_EQ(f.e.progress, (ExportProgress{2, 10, 20}));  // kept after the job
  }
  // Not shared: no request.
  Followed plain;
  plain.tx->send(ExportDone{fs::path("/v/out.mp4")});
  plain.e.poll_with(false);
  EXPECT_FALSE(plain.e.share_request);
}

TEST(ExportFollowUp, CancelledFailedAndVanishedJobs) {
  Followed cancelled;
  cancelled.e.share_pending = true;
  cancelled.tx->send(ExportDone{std::string("render: cancelled by the user")});
  EXPECT_TRUE(cancelled.e.poll_with(false));
  EXPECT_FALSE(cancelled.e.result);
  EXPECT_FALSE(cancelled.e.share_pending);
  EXPECT_TRUE(cancelled.e.running());  // until its thread has ended
  cancelled.tx.reset();
  cancelled.e.poll_with(false);
  EXPECT_FALSE(cancelled.e.running());

  Followed failed;
  failed.e.share_pending = true;
  failed.tx->send(ExportDone{std::string("ffmpeg failed (exit code: 1)")});
  ::testing::internal::CaptureStderr();
  failed.e.poll_with(false);
  // The failure reaches the log.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                " warning vorelle::exporting: Export failed: ffmpeg failed (exit code: 1)\n"),
            std::string::npos);
  EXPECT_EQ(failed.e.result, (std::optional<ExportOutcome>(std::string("ffmpeg failed (exit code: 1)"))));
  EXPECT_TRUE(failed.e.share_pending);
  EXPECT_FALSE(failed.e.share_request);

  // The thread ended without a word: let go, no result, no more repaints.
  Followed vanished;
  vanished.tx.reset();
  EXPECT_FALSE(vanished.e.poll_with(false));
  EXPECT_FALSE(vanished.e.running());
  EXPECT_FALSE(vanished.e.result);
}

TEST(ExportFollowUp, EscapeRules) {
  // Running: Escape only raises the cancel flag.
  Followed running;
  running.e.open = true;
  std::stop_token token = running.e.cancel->get_token();
  EXPECT_TRUE(running.e.poll_with(true));
  EXPECT_TRUE(token.stop_requested());
  EXPECT_TRUE(running.e.open);
  EXPECT_TRUE(running.e.running());

  // Choosing or finished: closes the window and forgets the outcome.
  Export finished;
  finished.open = true;
  finished.result = fs::path("/v/out.mp4");
  EXPECT_FALSE(finished.poll_with(true));
  EXPECT_FALSE(finished.open);
  EXPECT_FALSE(finished.result);

  // The failure and the results, the window no longer open: Escape closes them as their button
  // does. The upload after an export goes on: its own Cancel stops it.
  Export shown;
  shown.result = std::string("ffmpeg exited with status 1");
  shown.share_pending = true;
  shown.poll_with(true);
  EXPECT_FALSE(shown.result);
  EXPECT_FALSE(shown.share_pending);
  Export uploading;
  uploading.result = fs::path("/v/out.mp4");
  uploading.share_pending = true;
  uploading.share_status = jobs::share::ShareStatus{0.5f, "Uploading\u2026"};
  uploading.poll_with(true);
  EXPECT_TRUE(uploading.result);
  EXPECT_TRUE(uploading.share_pending);
}

TEST(ExportRun, StartFromTheEditorFollowsTheJobToItsFile) {
  auto opened = editor::testing::open_fixture("export-run", [](vl_project::Project& p) {
    editor::testing::slices_of(p, {{0, 1000}});
  });
  ASSERT_TRUE(opened.editor);
  const fs::path out = opened.dir.parent_path() / "run.mp4";
  ::setenv("VL_EXPORT_OUT", out.c_str(), 1);
  for (bool device_known : {false, true}) {
    Export& e = opened.panels->export_state;
    e.settings.fps = 10;
    e.settings.height = 180;
    e.open = true;
    e.share_with_export = true;
    e.share_result = std::string("an older failure");
    start_export(e, opened->view(), device_known);
    EXPECT_FALSE(e.open);
    EXPECT_TRUE(e.started);
    EXPECT_TRUE(e.running());
    EXPECT_EQ(e.share_pending, device_known);
    EXPECT_EQ(e.share_result.has_value(), !device_known);  // emptied only for a share
    for (int i = 0; i < 6000 && e.running(); ++i) {
      e.poll_with(false);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(e.running());
    ASSERT_TRUE(e.result);
    EXPECT_EQ(std::get<fs::path>(*e.result), out);
    EXPECT_EQ(e.progress->done, 10u);
    EXPECT_TRUE(e.details);
    EXPECT_EQ(e.share_request.has_value(), device_known);
    e.share_request.reset();
  }
  ::unsetenv("VL_EXPORT_OUT");
}

// The editor is left while an export runs only as the program quits: the export is cancelled,
// and its partial file is gone by the time the editor is.
TEST(ExportRun, LeavingTheEditorCancelsTheRunningExportAndRemovesItsPartialFile) {
  auto opened = editor::testing::open_fixture("export-left", [](vl_project::Project& p) {
    editor::testing::slices_of(p, {{0, 600000}});
  });
  ASSERT_TRUE(opened.editor);
  const fs::path folder = opened.dir.parent_path() / "left";
  fs::create_directories(folder);
  ::setenv("VL_EXPORT_OUT", (folder / "long.mp4").c_str(), 1);
  Export& e = opened.panels->export_state;
  e.settings.fps = 10;
  e.settings.height = 180;
  start_export(e, opened->view(), false);
  ::unsetenv("VL_EXPORT_OUT");
  const auto partials = [&] {
    int n = 0;
    for (const auto& f : fs::directory_iterator(folder))
      n += f.path().filename().string().find(".vl-partial-") != std::string::npos;
    return n;
  };
  for (int i = 0; i < 6000 && e.running() && !(e.progress && e.progress->done > 0); ++i) {
    e.poll_with(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(e.running()) << "the export ended before it could be left";
  ASSERT_EQ(partials(), 1);
  opened.panels.reset();
  EXPECT_EQ(partials(), 0);
  EXPECT_FALSE(fs::exists(folder / "long.mp4"));
}

}  // namespace
}  // namespace vorelle::jobs
