// The project loader's import step and its worker body: what each request becomes, the story
// template tool's progress, path rule and cancel, and the one message and frame of a job.
#include "app/projects/loader_job.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "support/editor_fixture.h"
#include "ui/repaint.h"
#include "test_folder.h"

namespace vorelle::projects {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fresh folder for each test, holding the import destinations and a shell script in the role of
// the companion tool. `dir` has to be declared before `places`, whose paths are built from it. A
// test writes the script with `tool` before it runs a step that needs it, and reads back with
// `read` what the script left behind.
struct Loader {
  fs::path dir = vl_capture::testing::fresh_folder();
  ImportPlaces places{.recordings = dir / "recordings", .projects = dir / "projects", .companion_tool = dir / "vl"};
  // The companion tool as a script: `body` after a line that keeps its arguments and pid.
  void tool(const std::string& body) {
    // The `cd` makes relative names in `body`, such as go1 or made, land in the test's folder. The
    // stream is a temporary, so the file is closed when the statement ends; Linux refuses to
    // execute a file that is still open for writing.
    std::ofstream(*places.companion_tool) << "#!/bin/sh\ncd '" << dir.string() << "'\necho \"$@\" > args\necho $$ > pid\n"
                                          << body << "\n";
    fs::permissions(*places.companion_tool, fs::perms::owner_all);
  }
  std::string read(const std::string& name) const {
    std::string text = vl_capture::testing::read_text(dir / name);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  // Runs the step on its own thread, as the job does.
  std::jthread start(const fs::path& request, OpenProgress& progress, vl::Result<fs::path, JobError>& out) {
    // `request` is copied because callers pass a temporary that is gone once `start` returns.
    // `progress` and `out` are references, so they must outlive the thread, and `out` may be read
    // only after the join.
    return std::jthread([&, request] { out = import_step(request, progress, places); });
  }
};

template <class P>
bool wait_for(P done) {
  // The deadline turns a step that hangs into a failed assertion instead of a test that waits
  // forever.
  for (auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;) {
    if (done()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

// Folds a path or an error into one string, so that a table can state either outcome in the same
// column.
std::string text_of(const vl::Result<fs::path, JobError>& r) { return r ? r->string() : r.error().text(); }

TEST(LoaderJob, StoryTemplateProgressStopsShortOfTheEndUntilTheToolEnds) {
  Loader l;
  // The script pauses until the test makes go1 and then go2, so each progress value can be
  // observed without a race.
  l.tool("echo progress 3 4\nuntil [ -f go1 ]; do sleep 0.01; done\necho progress 5 5\n"
         "until [ -f go2 ]; do sleep 0.01; done\nmkdir -p made\necho \"$PWD/made\"");
  OpenProgress progress;
  vl::Result<fs::path, JobError> out = vl::Err(JobError{});
  {
    auto job = l.start("template: Feature-Short ", progress, out);
    // 3 of 4 is rescaled to 75 of 100.
    ASSERT_TRUE(wait_for([&] { return progress.done == 75; }));
    EXPECT_EQ(progress.total, 100u);
    std::ofstream(l.dir / "go1");
    // 5 of 5 would be 100, but the tool is still running, so the value is held at 99. The pause
    // after it gives a wrong step to 100 time to show.
    ASSERT_TRUE(wait_for([&] { return progress.done == 99; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(progress.done, 99u);
    std::ofstream(l.dir / "go2");
  }
  // The thread was joined at the end of the block, so `out` is complete here.
  EXPECT_EQ(text_of(out), (l.dir / "made").string());
  EXPECT_EQ(progress.done, 100u);
  // The request was written " Feature-Short ", so the name is trimmed and put in lower case before
  // the tool gets it.
  EXPECT_EQ(l.read("args"), "template feature-short --progress");
}

TEST(LoaderJob, StoryTemplateToolOutcomes) {
  const std::string failed = "The template could not be made into a project. ";
  // The path is the last line of output with the blanks around it removed, so an empty line after
  // it spoils the result. A failure adds the last line of stderr without its line ending:
  // "first\nlast\r\n" gives "last". With nothing on stderr the message stops after the fixed
  // sentence, its closing space included.
  const struct {
    const char* name;
    std::string body;
    std::string result;  // "made": the folder the tool printed
  } cases[] = {
      {"path", "mkdir -p made; echo progress 1 2; echo \"  $PWD/made  \"", "made"},
      {"path then an empty line", "mkdir -p made; echo \"$PWD/made\"; echo", failed},
      {"no such folder", "echo \"$PWD/nothing\"; echo why >&2", failed + "why"},
      {"non-zero exit", "mkdir -p made; echo \"$PWD/made\"; printf 'first\\nlast\\r\\n' >&2; exit 3", failed + "last"},
      {"only progress lines", "echo progress 1 2; echo oops >&2", failed + "oops"},
      {"lines that are not progress", "echo progress 1 0; echo progress x 4; echo progress -1 4", failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Loader l;
    l.tool(c.body);
    OpenProgress progress;
    auto out = import_step("template:feature-short", progress, l.places);
    EXPECT_EQ(text_of(out), c.result == "made" ? (l.dir / "made").string() : c.result);
    // Progress ends at 100 after a failure too.
    EXPECT_EQ(progress.done, 100u);
  }
  Loader l;
  l.tool("echo \"progress -1 4\"");
  // `tool` dereferences this optional, so the script has to be written before the reset.
  l.places.companion_tool.reset();
  OpenProgress progress;
  EXPECT_EQ(text_of(import_step("template:feature-short", progress, l.places)),
            "The vl tool that makes template projects is not next to the app.");
}

TEST(LoaderJob, CancelKillsTheToolBetweenLines) {
  Loader l;
  l.tool("while true; do echo progress 1 4; sleep 0.02; done");
  OpenProgress progress;
  vl::Result<fs::path, JobError> out = vl::Err(JobError{});
  {
    auto job = l.start("template:feature-short", progress, out);
    // Seeing 25 (1 of 4) proves the script is running and has already written its pid, which the
    // last check reads.
    ASSERT_TRUE(wait_for([&] { return progress.done == 25; }));
    // The script loops forever, so the join at the end of the block returns only if this request
    // really ends the step.
    progress.cancel.request_stop();
  }
  ASSERT_FALSE(out);
  EXPECT_TRUE(out.error().has<vl_project::Error::Cancelled>());
  EXPECT_EQ(out.error().text(), "cancelled");
  // Killed and reaped: no process of that id is left.
  EXPECT_EQ(::kill(std::stoi(l.read("pid")), 0), -1);
}

TEST(LoaderJob, RequestsAreClassifiedInOrder) {
  Loader l;
  // The tool prints its own folder, so that folder as a result shows that the request went to the
  // tool.
  l.tool("echo \"$PWD\"");
  vorelle::editor::testing::copy_fixture_package("loader-other-editor", l.dir / "Old.roverireveze");
  fs::create_directories(l.dir / "Caps.ROVERIREVEZE");
  fs::create_directories(l.dir / "folder");
  const auto missing = [](const fs::path& p) { return "I/O error at " + p.string() + ": No such file or directory"; };
  // Only the lower-case old extension on something that exists leads to a conversion into the
  // projects folder; Caps.ROVERIREVEZE comes back unchanged, like a plain folder. The
  // "template-file:" message starts with a blank because no path stands before it.
  const struct {
    std::string request;
    std::string result;
  } cases[] = {
      {"template:feature-short", l.dir.string()},  // the tool's project
      {"template:no-such-story", missing("template:no-such-story")},  // opened as a path: there is none
      {"template-file:", " is not a Vorelle template"},
      {(l.dir / "Old.roverireveze").string(), (l.places.projects / "Old.vorelle").string()},
      {(l.dir / "Caps.ROVERIREVEZE").string(), (l.dir / "Caps.ROVERIREVEZE").string()},
      {(l.dir / "folder").string(), (l.dir / "folder").string()},
      // Nothing at the path, whatever its name says it would be.
      {(l.dir / "gone.vorelle").string(), missing(l.dir / "gone.vorelle")},
      {(l.dir / "gone.roverireveze").string(), missing(l.dir / "gone.roverireveze")},
      {(l.dir / "gone.mp4").string(), missing(l.dir / "gone.mp4")},
      {(l.dir / "gone").string(), missing(l.dir / "gone")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    OpenProgress progress;
    const std::string result = text_of(import_step(c.request, progress, l.places));
    EXPECT_TRUE(result.starts_with(c.result)) << result;
  }
  EXPECT_TRUE(fs::exists(l.dir / "Old.roverireveze/project.json"));  // the source stays
}

TEST(LoaderJob, OneMessageAndAFramePerJob) {
  // The process's repaint slot keeps the first signal stored: this one, unless a test before
  // in the same process stored its own.
  auto wakes = std::make_shared<std::atomic<int>>(0);
  // The signal can stay in the process's slot after this test, so the lambda shares ownership of
  // the counter instead of referring to a local.
  auto signal = std::make_shared<ui::RepaintSignal>([wakes] { ++*wakes; });
  ui::store_global_repaint(signal);
  // A trial request: if this signal has no deadline afterwards, another one holds the slot and the
  // counts below would mean nothing. Taking the deadline also clears it for the first case.
  ui::request_global_repaint();
  if (!signal->take_deadline()) GTEST_SKIP() << "another repaint signal holds the process's slot";
  *wakes = 0;
  Loader l;
  vorelle::editor::testing::copy_fixture_package("loader-one-message", l.dir / "p.vorelle");
  fs::create_directories(l.dir / "plain");
  // The plain folder passes the import step, which returns it as it is, and fails when it is
  // loaded as a package. The unknown template already fails in the import step.
  const struct {
    fs::path request;
    bool loaded;
  } cases[] = {{l.dir / "p.vorelle", true}, {l.dir / "plain", false}, {"template:no-such-story", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    auto [tx, rx] = vl::Channel<LoaderMsg>::make();
    // The job runs on this thread and owns the sender, so when it returns its message is queued
    // and the channel is closed.
    loader_job(std::move(tx), c.request, std::make_shared<OpenProgress>(), l.places);
    auto first = rx.try_recv();
    ASSERT_TRUE(first);
    EXPECT_EQ(std::holds_alternative<loader::Loaded>(*first), c.loaded);
    if (c.loaded) {
      EXPECT_EQ(std::get<loader::Loaded>(*first).folder, c.request);
    }
    vl::ChannelEmpty why = vl::ChannelEmpty::No;
    EXPECT_FALSE(rx.try_recv(&why));
    // Closed, not just empty for now: no second message can follow.
    EXPECT_EQ(why, vl::ChannelEmpty::Closed);
    EXPECT_TRUE(signal->take_deadline()) << "the job ended without asking for a frame";
    // Reads the count and resets it for the next case.
    EXPECT_EQ(wakes->exchange(0), 1);
  }
}

}  // namespace
}  // namespace vorelle::projects
