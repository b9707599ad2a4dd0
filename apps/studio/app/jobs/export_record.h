#pragma once
// The editor's export record of its open project: the settings the export window edits, the
// running export job, its progress, details and outcome, and the share that follows an export
// made with "Make a share link too". Only the interface thread touches it; the job shares
// nothing with it but the cancel source, and its channel closes when the job has ended.

#include "app/jobs/share_types.h"
#include "vl_core/channel.h"
#include "vl_export/export_messages.h"
#include "vl_export/export_settings.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace vorelle::ui {
class Context;
}

namespace vorelle::jobs {

// The export job's words, as the window and the shell speak them.
using vl_export::ExportCodec;
using vl_export::ExportDone;
using vl_export::ExportMsg;
using vl_export::ExportOutcome;
using vl_export::ExportProgress;
using vl_export::ExportWritten;
using vl_export::extension_of;
// Title, description, tags; `by_agent` when the editing agent wrote them.
using VideoDetails = vl_engine::VideoDetails;

// Quality factors of the compression choices "Studio", "Social Media", "Web", "Web (Low)".
inline constexpr double kQualityOfCompression[4] = {0.95, 0.75, 0.45, 0.2};
double quality_of(std::uint8_t compression);

// A way out of the editor asked for while an export runs (Ctrl+Q, a close of the window): the
// export window asks first whether to cancel the export for it or keep exporting.
enum class LeaveWhileExporting : std::uint8_t { None, Quit, Close };

struct Export {
  // The running export: present together while it is followed.
  std::optional<vl::Channel<ExportMsg>::Receiver> receiver;
  std::optional<std::stop_source> cancel;

  std::optional<ExportProgress> progress;
  // The running export's video is in place and its title and description are awaited.
  std::optional<std::filesystem::path> written;
  std::string project_id;
  std::optional<VideoDetails> details;
  std::optional<VideoDetails> share_details;
  std::optional<ExportOutcome> result;
  // With a written file: what the video shows other than the project asks (a recording that
  // ends short of its length, its last picture held).
  std::vector<std::string> warnings;
  std::optional<jobs::share::ShareSource> share_request;
  std::optional<jobs::share::ShareStatus> share_status;
  std::optional<jobs::share::ShareOutcome> share_result;
  std::optional<std::chrono::steady_clock::time_point> started;

  // Settings: the quality is the compression's factor; the codec is the MP4's, which `gif`
  // sets aside.
  vl_export::ExportSettings settings;
  bool gif = false;
  bool share_with_export = false;

  // The frame whose click on "Export" asked for the job: the busy screen is drawn before the
  // project is saved and the job started, which can take a while on a busy disk.
  std::optional<std::uint64_t> start_asked_in;
  // The asked-for export's save was handed to the disk writer: the job starts once it is written.
  bool start_save_handed = false;
  bool share_save_handed = false;  // the same for the share asked for (share_request)
  bool share_pending = false;  // the running or last export is also to be shared
  bool replaces_file = false;  // the running or last export writes over a file of its name
  bool open = false;           // the window shows the settings
  bool stop_upload = false;    // taken by the shell, which stops the share upload
  bool show_qr = false;
  // The way out the window asks about (None: no question), and the one the user chose to cancel
  // the export for, which the shell takes once the export has ended.
  LeaveWhileExporting leave_asked = LeaveWhileExporting::None;
  LeaveWhileExporting leave_chosen = LeaveWhileExporting::None;

  bool running() const { return receiver.has_value(); }
  // Asked for and not started yet (start_asked_in).
  bool starting() const { return start_asked_in.has_value(); }
  // The busy screen shows: starting or running.
  bool busy() const { return starting() || running(); }
  // An export or the share after it is writing into, or reading from, the package.
  bool job_runs() const { return running() || share_request.has_value(); }
  // The window shows: its settings are open, an export runs or its result waits to be seen.
  bool on_screen() const { return open || busy() || result.has_value(); }
  // The codec the job gets: GIF when `gif` is set.
  ExportCodec job_codec() const { return gif ? ExportCodec::Gif : settings.codec; }
  // The settings the job gets: the record's with that codec.
  vl_export::ExportSettings job_settings() const;

  // A running export cancelled, then followed until its job has ended (at most `limit`), so
  // that its partial file is gone before the program is. Nothing without one.
  void cancel_and_wait(std::chrono::milliseconds limit);
  // Escape on the window: the question about a way out is answered "keep exporting", the
  // settings close, a running export is cancelled, the failure and the results close as their
  // button does; the upload goes on (its own Cancel stops it).
  void escape();
  // The failure's Close and the results' Done: the record is idle again.
  void dismiss_result();
  // A way out asked for: asked about while the export is busy, chosen at once otherwise.
  void ask_to_leave(LeaveWhileExporting way);
  // The question's answer: `cancel` cancels the export for the way out asked about.
  void answer_leave(bool cancel);

  // Once per frame, before the window: Escape, the job's messages, the share request and
  // letting go of an ended job.
  void poll(ui::Context& ctx);
  // The same with this frame's Escape presses given: what poll does after reading the input.
  // True while the job runs.
  bool poll_with(bool escape);
};

}  // namespace vorelle::jobs
