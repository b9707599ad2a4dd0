// The opening screen's words and the sorting of dropped files.
#include "app/shell/drop.h"
#include "app/editor/panels/sample_recorder.h"
#include "app/projects/progress_texts.h"
#include "support/held_disk_writer.h"
#include "ui/disk_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "vl_core/testing/test_name.h"

namespace vorelle::projects {
namespace {
namespace fs = std::filesystem;

// A folder of the running test's own below `sub`: ctest runs the tests of one fixture side by
// side, and one test's set-up rewriting the files would cut short another's copy of them.
fs::path tmp(const std::string& sub) {
  const fs::path d = fs::path(VL_TEST_TMP) / sub / vl::testing::running_test_name();
  fs::create_directories(d);
  return d;
}
// Makes the parent folders as well. The content is a single letter, so tests can rely on the
// file's name and existence but not on decoding it.
fs::path touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
  return p;
}

TEST(OpeningTexts, KindTitleAndSource) {
  const fs::path video = touch(tmp("opening") / "clip.mov");
  struct Case {
    fs::path path;
    bool appending;
    OpeningKind kind;
    std::string title, source;
  };
  const std::string loom = "https://loom.com/share/" + std::string(32, 'b');
  // The same clip is AddingVideo or Video depending on `appending`. A template name that is not
  // known falls through to Project, with the whole request as its source.
  const Case cases[] = {
      {"template:sale", false, OpeningKind::Template, "Making the video from the template", "Sale"},
      {loom, false, OpeningKind::Loom, "Importing from Loom", loom},
      {video, true, OpeningKind::AddingVideo, "Adding video to project", "clip.mov"},
      {"/p/Other.vorelle", true, OpeningKind::AppendingProject, "Adding project to the end", "Other.vorelle"},
      {video, false, OpeningKind::Video, "Importing video", "clip.mov"},
      {"/p/Demo.roverireveze", false, OpeningKind::Project, "Importing project", "Demo.roverireveze"},
      {"template:unknown", false, OpeningKind::Project, "Importing project", "template:unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    EXPECT_EQ(opening_kind(c.path, c.appending), c.kind);
    // Takes the expected kind, not the computed one, so that a wrong classification does not also
    // fail the text checks.
    const OpeningTexts t = opening_texts(c.path, c.kind);
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.source, c.source);
    EXPECT_FALSE(t.note.empty());
  }
}

TEST(OpeningTexts, DetailLines) {
  struct Case {
    OpeningKind kind;
    std::uint64_t done, total;
    std::string text;
  };
  // Pairs such as 24 and 25, or 499 and 500, sit on both sides of a change of stage. Video amounts
  // are milliseconds rounded up: 200'000 is 3 min 20 s and reads "4 min", 61'000 reads "2 min",
  // and a start at 0 still shows "1s". Project amounts are bytes in decimal gigabytes, so
  // 1'500'000'000 reads "1.50".
  const Case cases[] = {
      {OpeningKind::Template, 24, 100, "Drawing the background\u2026"},
      {OpeningKind::Template, 25, 100, "Laying out the titles and cards\u2026"},
      {OpeningKind::Template, 90, 100, "Saving the project\u2026"},
      {OpeningKind::Loom, 499, 1000, "Downloading the video\u2026"},
      {OpeningKind::Loom, 500, 1000, "Making the project\u2026"},
      {OpeningKind::Video, 30'000, 200'000, "30s of 4 min"},
      {OpeningKind::Video, 0, 200'000, "1s of 4 min"},
      {OpeningKind::AppendingProject, 60'000, 61'000, "1 min of 2 min"},
      {OpeningKind::Project, 1'500'000'000, 3'000'000'000, "1.50 of 3.00 GB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(detail_text(c.kind, c.done, c.total), c.text);
  }
}

// The arguments are cancelling, the fraction done and the seconds elapsed. The rest is elapsed ×
// (1 − done) / done: 10 s at 0.1 leaves 90 s, rounded up to 2 min, and at 0.999 leaves 0.01 s,
// shown as 1s. A fraction of 0.02 or an elapsed time of 0.5 s is too little to estimate from, and
// cancelling takes precedence over an estimate.
TEST(OpeningTexts, TimeLeft) {
  EXPECT_EQ(time_text(false, 0.5, 10), "About 10s left");
  EXPECT_EQ(time_text(false, 0.1, 10), "About 2 min left");
  EXPECT_EQ(time_text(false, 0.02, 10), "Estimating\u2026");
  EXPECT_EQ(time_text(false, 0.5, 0.5), "Estimating\u2026");
  EXPECT_EQ(time_text(false, 0.999, 10), "About 1s left");
  EXPECT_EQ(time_text(true, 0.5, 10), "Cancelling\u2026");
}

// Builds the files to drop afresh for each test. The members depend on their order, as those below
// `dir` create their files inside it while they are initialised. The two packages differ only in
// the case of their extension, so they are separate folders only on a case-sensitive file system.
struct DropFixture : ::testing::Test {
  fs::path dir = tmp("drop");
  fs::path mov = touch(dir / "a.mov");
  fs::path mp4 = touch(dir / "b.mp4");
  fs::path txt = touch(dir / "notes.txt");
  fs::path wav = touch(dir / "take.wav");
  fs::path package = [this] {
    touch(dir / "Demo.vorelle" / "project.json");
    return dir / "Demo.vorelle";
  }();
  fs::path upper_package = [this] {
    touch(dir / "Demo.VORELLE" / "project.json");
    return dir / "Demo.VORELLE";
  }();
  // Goes by content, not by name, so both packages pass and any difference in their handling comes
  // from the code under test.
  shell::PackageTest is_package = [](const fs::path& p) { return fs::exists(p / "project.json"); };
};

TEST_F(DropFixture, SortsDropsByScreen) {
  // The flags are, in order, an open editor, an open My voice form and a running recording.
  const shell::DropContext home{}, editor{true, false, false}, voice{true, true, false}, recording{false, false, true};
  struct Case {
    const char* name;
    std::vector<fs::path> dropped;
    shell::DropContext c;
    std::optional<fs::path> open, append;
    // Rows that leave this out also assert that no file went to My voice.
    std::size_t voice = 0;
  };
  // A drop opens or appends at most one file, the last usable one. In the editor a package is
  // appended, yet one with an upper-case extension is opened instead. With the voice form open,
  // audio and video in one drop are split: the audio goes to the form and the video is still
  // appended.
  const Case cases[] = {
      {"video on the home opens", {mov}, home, mov, std::nullopt},
      {"video on the editor appends", {mov}, editor, std::nullopt, mov},
      {"two videos: the last wins", {mov, mp4}, editor, std::nullopt, mp4},
      {"package on the editor appends", {package}, editor, std::nullopt, package},
      {"upper-case package opens in place", {upper_package}, editor, upper_package, std::nullopt},
      {"text ignored, video kept", {txt, mp4}, home, mp4, std::nullopt},
      {"recording for My voice", {wav, mov}, voice, std::nullopt, mov, 1},
      {"audio with the form closed is ignored", {wav}, editor, std::nullopt, std::nullopt},
      {"nothing while recording", {mov}, recording, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const shell::DropTargets t = shell::sort_drops(c.dropped, c.c, is_package);
    EXPECT_EQ(t.open, c.open);
    EXPECT_EQ(t.append, c.append);
    EXPECT_EQ(t.my_voice.size(), c.voice);
  }
}

TEST_F(DropFixture, HoverTexts) {
  const shell::DropContext home{}, editor{true, false, false}, voice{true, true, false};
  struct Case {
    std::vector<fs::path> hovered;
    shell::DropContext c;
    std::optional<std::string> text;
    bool small = false;
  };
  // One usable file among the hovered ones is enough for the normal text. The small print belongs
  // to the message shown when none can be used.
  const Case cases[] = {
      {{mov}, home, "Drop the video to make a project"},
      {{mov}, editor, "Drop to add the video to the end of this project"},
      {{package}, editor, "Drop to add the project to the end of this one"},
      {{upper_package}, editor, "Drop to open the project"},
      {{txt}, home, "Only projects and videos (MP4, MOV, M4V) can be opened here", true},
      {{txt, mp4}, home, "Drop the video to make a project"},
      {{wav}, voice, "Drop to use the recording for My voice"},
      {{}, home, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("none"));
    // Reset for each row, so a result left over from the row before cannot pass for this one.
    bool small = false;
    EXPECT_EQ(shell::hover_text(c.hovered, c.c, is_package, &small), c.text);
    EXPECT_EQ(small, c.small);
  }
}

// The disk writer copies the dropped recordings: while a stalled disk holds it nothing is
// copied or listed, and the frame that sees each copy end decodes and lists it, or says why not
// and has the copy removed.
TEST_F(DropFixture, MyVoiceRecordingsAreCopiedAndListed) {
  panels::SampleRecorder form;
  const fs::path target = dir / "my-voice";
  // Files from an earlier run would break the check that nothing is copied yet, and the count at
  // the end.
  fs::remove_all(target);
  const fs::path broken = touch(dir / "broken.wav");
  // Keeps each copy's handle with the step to run once it has ended, so the test can play the part
  // of the frame itself.
  std::vector<std::pair<ui::DiskWriter::Handle, std::function<void(const std::optional<std::string>&)>>> ends;
  {
    // The disk writer is held up until this block ends, which makes the checks inside it
    // independent of the disk's speed.
    vorelle::testing::HeldDiskWriter held;
    shell::take_my_voice_recordings(
        form, {wav, broken}, target,
        [&](const fs::path& p, std::string& error) -> std::optional<std::size_t> {
          // Compares the ending, which is the same for the dropped file and for its copy with a
          // prefixed name.
          if (p.filename().string().ends_with("broken.wav")) {
            error = "ffmpeg failed";
            return std::nullopt;
          }
          // Listed below as 2000 ms, which makes 16 samples to the millisecond.
          return 32'000;
        },
        [&](ui::DiskWriter::Handle handle, auto then) { ends.emplace_back(std::move(handle), std::move(then)); });
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_FALSE(fs::exists(target)) << "copied on the interface thread";
    EXPECT_FALSE(ends[0].first.ended());
    EXPECT_TRUE(form.recordings.empty());
  }
  ASSERT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60)));
  // What the interface does in a later frame: see that the copy ended, then pass on its error, if
  // there was one.
  for (auto& [handle, then] : ends) {
    ASSERT_TRUE(handle.ended());
    then(handle.error());
  }
  ASSERT_EQ(form.recordings.size(), 1u);
  EXPECT_EQ(form.recordings[0].label, "take.wav");
  EXPECT_DOUBLE_EQ(form.recordings[0].duration_ms, 2000);
  const std::string copy = form.chosen.at(0).filename().string();
  // "dropped-" is 8 characters, then come 9 that are not checked, a hyphen, and the 8 of
  // "take.wav", 26 in all.
  EXPECT_TRUE(copy.starts_with("dropped-") && copy.ends_with("-take.wav") && copy.size() == 8 + 9 + 1 + 8) << copy;
  EXPECT_TRUE(fs::is_regular_file(form.chosen.at(0)));
  EXPECT_EQ(form.step1_message, "Could not use broken.wav: ffmpeg failed");
  // The removal of the broken copy is asked for in the loop above, after the first wait, so it
  // needs a wait of its own before the files are counted.
  ASSERT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60)));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(target)) ++files;
  EXPECT_EQ(files, 1u);  // the broken one's copy is gone
}

}  // namespace
}  // namespace vorelle::projects
