/*
 * Turns one open request into a project folder on a worker thread. import_step picks the importer;
 * loader_job then cuts unused appended video, checks that the folder opens as a package and sends
 * one message followed by a repaint. Progress and cancel travel through the OpenProgress the job
 * was given; making a story project and copying the other editor's package write done and total
 * there while they run.
 */
#include "app/projects/loader_job.h"

#include <system_error>
#include <thread>

#include "app/agents/companion_tool.h"
#include "app/projects/appended_cleanup.h"
#include "app/projects/open_targets.h"
#include "ui/repaint.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_capture/shorten_recording.h"
#include "vl_import/loom_import.h"
#include "vl_import/video_import.h"
#include "vl_core/parse_decimal.h"
#include "vl_core/split_white_space.h"
#include "vl_core/unicode.h"
#include "vl_platform/child_process.h"
#include "vl_platform/output_lines.h"
#include "vl_project/package.h"
#include "vl_project/package_copy.h"
#include "vl_services/templates.h"
#include "vl_session/create/roveri_reveze_import.h"

namespace vorelle::projects {
namespace {

namespace fs = std::filesystem;
using Step = vl::Result<fs::path, JobError>;

constexpr std::uint64_t kTemplatePercent = 100;

// A decimal whole number of 64 bits with an optional leading '+'.
std::optional<std::uint64_t> whole_number(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return vl::parse_decimal_u64(text);
}

// The percent of a "progress A B" line, at most 99 (100 is for the tool's end); none for any
// other line.
std::optional<std::uint64_t> progress_percent(std::string_view line) {
  const auto words = vl::unicode::split_white_space(line);
  if (words.size() < 3 || words[0] != "progress") return std::nullopt;
  const auto a = whole_number(words[1]), b = whole_number(words[2]);
  // A zero total would divide by zero below, so such a line counts as no progress line.
  if (!a || !b || *b == 0) return std::nullopt;
  // 128 bits keep a * 100 from overflowing: "progress 3 8" gives 300 / 8 = 37, and "progress 8 8"
  // is held at 99.
  const unsigned __int128 percent = static_cast<unsigned __int128>(*a) * kTemplatePercent / *b;
  return std::uint64_t(std::min<unsigned __int128>(percent, kTemplatePercent - 1));
}

// Trailing line ends go first, or "a\nb\n" would give an empty text instead of "b".
std::string last_line(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (const auto nl = text.rfind('\n'); nl != std::string::npos) text.erase(0, nl + 1);
  return text;
}

// "vl template <id> --progress" prints progress lines and, last, the folder it made.
Step make_story_project(std::string_view id, OpenProgress& progress, const ImportPlaces& places) {
  if (!places.companion_tool) {
    return vl::Err(JobError::of(std::string("The vl tool that makes template projects is not next to the app.")));
  }
  progress.total = kTemplatePercent;
  vl_platform::Command command{places.companion_tool->string(), {"template", std::string(id), "--progress"}};
  command.stdout_mode = vl_platform::Stream::Pipe;
  command.stderr_mode = vl_platform::Stream::Pipe;
  auto child = vl_platform::ChildProcess::spawn(command);
  if (!child) return vl::Err(JobError::of(child.error().message()));
  std::optional<std::string> last;
  const bool read_all = vl_platform::read_output_lines(*child, [&](std::string_view line) {
    // Returning false ends the read early and makes read_all false, which is taken below as a
    // cancel.
    if (progress.cancel.stop_requested()) return false;
    // Each line that is no progress line replaces the one kept before, so the folder must be the
    // final such line.
    if (auto percent = progress_percent(line)) progress.done = *percent;
    else last = std::string(vl::unicode::trim(line));
    return true;
  });
  if (!read_all) {
    // Killed first, so that the wait after it is short and the ended child is reaped.
    child->kill();
    (void)child->wait();
    return vl::Err(JobError::of(vl_project::Error{vl_project::Error::Cancelled{}}));
  }
  child->close_stdout();
  const std::string errors = vl::unicode::to_valid_utf8(child->take_stderr());
  auto code = child->wait();
  if (!code) return vl::Err(JobError::of(code.error().message()));
  progress.done = kTemplatePercent;
  std::error_code ec;
  // A folder line alone is not enough: the tool must exit with 0 and the folder must exist.
  // Otherwise the last line of its error output goes into the message.
  if (last && !last->empty() && *code == 0 && fs::exists(*last, ec)) return fs::path(*last);
  return vl::Err(JobError::of("The template could not be made into a project. " + last_line(errors)));
}

// The other editor's package is copied into the projects folder; the copy's progress and the
// job's cancel are carried across while it runs.
Step import_other_package(const fs::path& path, OpenProgress& progress, const ImportPlaces& places) {
  vl_project::package::CopyProgress copy;
  std::stop_source finished;
  // The copy has its own progress and cancel, so this thread passes the counts out and the cancel
  // in, every 50 ms. It refers to locals of this function and must end before they do.
  std::jthread watcher([&](std::stop_token) {
    while (!finished.stop_requested()) {
      if (progress.cancel.stop_requested()) copy.cancel.request_stop();
      progress.total = copy.total;
      progress.done = copy.copied.load();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  auto imported = vl_session::create::import_roveri_reveze(path, places.projects, copy);
  // The loop watches finished, not the jthread's own token, so this must come before join(), which
  // would otherwise wait forever.
  finished.request_stop();
  watcher.join();
  if (!imported) return vl::Err(JobError::of_session(std::move(imported).error()));
  return *imported;
}

}  // namespace

ImportPlaces default_import_places() {
  // The library's function has the same name; without the qualifier this would call itself.
  ImportPlaces places = vl_import::default_import_places();
  places.companion_tool = agents::companion_tool_path();
  return places;
}

Step import_step(const fs::path& request, OpenProgress& progress, const ImportPlaces& places) {
  if (const auto link = vl_import::loom_link(request.string())) return vl_import::import_loom_link(*link, progress, places);
  // An unknown id gives null and the request falls through to the tests below.
  if (const auto* story = story_template_of(request)) return make_story_project(story->id, progress, places);
  const std::string text = request.string();
  if (vl::unicode::is_valid_utf8(text) && text.starts_with(kTemplateFilePrefix)) {
    auto made = vl_services::templates::new_project_from_template(text.substr(kTemplateFilePrefix.size()),
                                                                   places.projects);
    if (!made) return vl::Err(JobError::of(made.error()));
    return *made;
  }
  if (vl_capture::import::is_video_file(request)) return vl_import::import_video_file(request, progress, places);
  // A path with nothing at it says so, whatever its name promises: it is no folder to tell apart
  // from a package.
  std::error_code ec;
  if (!fs::exists(fs::status(request, ec))) {
    // status() may report a missing path without an error code; the failure needs one to carry.
    if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return vl::Err(JobError::of(vl_project::Error::io_at(request, ec)));
  }
  return import_other_package(request, progress, places);
}

void loader_job(vl::Channel<LoaderMsg>::Sender tx, const fs::path& request, std::shared_ptr<OpenProgress> progress,
                const ImportPlaces& places) {
  auto folder = import_step(request, *progress, places);
  // Runs before the package is opened below, so that check sees the project after the cut. The
  // returned line is dropped: a failed cut does not stop the open.
  if (folder) take_out_unused_appended_video(*folder, vl_capture::import::shorten_recording);
  if (!folder) {
    tx.send(loader::Failed{std::move(folder).error()});
  } else if (auto package = vl_project::open_package(*folder); !package) {
    // The shell opens the session; what cannot be a package fails here, as not a package.
    tx.send(loader::Failed{JobError::of(std::move(package).error())});
  } else {
    tx.send(loader::Loaded{*folder});
  }
  // Comes after the send, so the frame it causes can find the message.
  ui::request_global_repaint();
}

}  // namespace vorelle::projects
