#include "app/jobs/export_record.h"

#include "app/jobs/job.h"
#include "ui/context.h"
#include "ui/input.h"
#include "vl_core/log.h"

#include <algorithm>
#include <utility>

namespace vorelle::jobs {

double quality_of(std::uint8_t compression) { return kQualityOfCompression[std::min<std::uint8_t>(compression, 3)]; }

vl_export::ExportSettings Export::job_settings() const {
  vl_export::ExportSettings s = settings;
  s.codec = job_codec();
  return s;
}

namespace {

// The share that follows a finished export: the file itself when it is an H.264 MP4, else a
// render of its own (a GIF's at 30 fps and 1080 rows).
jobs::share::ShareSource share_source(const Export& e, const std::filesystem::path& written) {
  if (!e.gif && e.settings.codec == ExportCodec::H264) return jobs::share::ExistingVideo{written};
  vl_export::ExportSettings render = e.settings;
  render.codec = ExportCodec::H264;
  if (e.gif) {
    render.fps = 30;
    render.height = 1080;
  }
  return render;
}

}  // namespace

void Export::escape() {
  if (leave_asked != LeaveWhileExporting::None) return answer_leave(false);
  if (starting()) {
    start_asked_in.reset();
    share_pending = false;
    return;
  }
  if (running()) {
    if (cancel) cancel->request_stop();
    return;
  }
  if (share_pending && share_status) return;
  open = false;
  dismiss_result();
}

void Export::dismiss_result() {
  result.reset();
  warnings.clear();
  share_pending = false;
}

void Export::ask_to_leave(LeaveWhileExporting way) {
  if (busy()) leave_asked = way;
  else leave_chosen = way;
}

void Export::answer_leave(bool cancel) {
  const LeaveWhileExporting way = std::exchange(leave_asked, LeaveWhileExporting::None);
  if (!cancel) return;
  leave_chosen = way;
  if (starting()) {
    start_asked_in.reset();
    share_pending = false;
  } else if (running() && this->cancel) {
    this->cancel->request_stop();
  }
}

bool Export::poll_with(bool escape) {
  if (escape) this->escape();
  if (!running()) return false;

  // A cancelled job's Done is not its last word: the job is followed until its channel closes.
  const jobs::Polled polled = jobs::poll(receiver, [&](ExportMsg& m) {
    if (auto* p = std::get_if<ExportProgress>(&m)) {
      progress = *p;
    } else if (auto* w = std::get_if<ExportWritten>(&m)) {
      written = std::move(w->video);
    } else if (auto* d = std::get_if<VideoDetails>(&m)) {
      details = std::move(*d);
    } else if (auto* done = std::get_if<ExportDone>(&m)) {
      written.reset();
      warnings = std::move(done->warnings);
      for (const std::string& w : warnings) vl::log::warn("vorelle::exporting", "Exported with a fault: " + w);
      if (const auto* path = std::get_if<std::filesystem::path>(&done->outcome)) {
        if (share_pending) {
          share_request = share_source(*this, *path);
          share_details = details;
          share_status = jobs::share::ShareStatus{0.0f, "Starting\u2026"};
        }
        result = *path;
      } else if (std::get<std::string>(done->outcome).find("cancelled") != std::string::npos) {
        share_pending = false;
        result.reset();
      } else {
        result = std::get<std::string>(done->outcome);
        vl::log::warn("vorelle::exporting", "Export failed: " + std::get<std::string>(*result));
      }
    }
    return result.has_value();
  });
  if (polled.ended()) {
    cancel.reset();
    // The export ended meanwhile: nothing is left to ask about, its result shows instead.
    leave_asked = LeaveWhileExporting::None;
    return false;
  }
  return true;
}

void Export::cancel_and_wait(std::chrono::milliseconds limit) {
  if (!running()) return;
  if (cancel) cancel->request_stop();
  const auto until = std::chrono::steady_clock::now() + limit;
  bool closed = false;
  while (!closed && std::chrono::steady_clock::now() < until) (void)receiver->recv_until(until, closed);
  if (closed) {
    receiver.reset();
    cancel.reset();
  } else {
    vl::log::warn("vorelle::exporting", "The cancelled export had not ended in time");
  }
}

void Export::poll(ui::Context& ctx) {
  // The question about a way out takes Escape as the window's modal reports it.
  const bool escape = on_screen() && leave_asked == LeaveWhileExporting::None && ctx.key_pressed(ui::key::Escape);
  // The job's channel wakes the loop for each of its messages and for its end.
  (void)poll_with(escape);
}

}  // namespace vorelle::jobs
