#include "app/jobs/export_run.h"

#include "app/editor/editor_view.h"
#include "app/jobs/details_job.h"
#include "app/jobs/interface_wake.h"
#include "app/jobs/labels.h"
#include "ui/context.h"
#include "vl_core/env.h"
#include "vl_core/known_folders.h"
#include "vl_export/details_input.h"
#include "vl_export/export_job.h"
#include "vl_export/export_view.h"
#include "vl_services/device_id.h"
#include "widgets/area.h"
#include "widgets/buttons.h"

#include <imgui.h>
#include <pthread.h>

#include <system_error>
#include <thread>
#include <utility>

namespace vorelle::jobs {
namespace {

// The name as text, invalid bytes shown as U+FFFD.


// A detached named thread; false when the system could not make one.
template <class F>
bool start_thread(const char* name, F&& body) {
  try {
    std::thread t(std::forward<F>(body));
    if (name) pthread_setname_np(t.native_handle(), name);
    t.detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

std::filesystem::path output_path(const Export& e, const std::filesystem::path& package,
                                  const std::string& project_name) {
  if (auto out = vl::env::value("VL_EXPORT_OUT")) return std::filesystem::path(*out);
  std::string stem = package.has_filename() ? package.filename() == ".." ? std::string("..")
                                                                            : shown(package.stem())
                                            : project_name;
  return vl::projects_dir() / (stem + "." + extension_of(e.job_codec()));
}

void start_export(Export& e, const editor::EditorView& view, bool device_known) {
  const std::filesystem::path package = view.project_dir;
  const std::filesystem::path out = output_path(e, package, view.project().name);
  vl_engine::DetailsInput input = vl_export::details_input(vl_export::ExportView(view.session));

  auto [details_tx, details_rx] = vl::Channel<VideoDetails>::make();
  if (!start_thread("export-details",
                    [tx = std::move(details_tx), input]() mutable { details_job(std::move(tx), std::move(input)); })) {
    e.result = std::string("Could not start the export: no thread for the video details");
    e.open = false;
    return;
  }
  auto [tx, rx] = jobs::job_channel<ExportMsg>();
  std::stop_source cancel;
  vl_export::ExportJob job;
  job.out_path = out;
  job.settings = e.job_settings();
  job.tx = std::move(tx);
  job.details_rx.emplace(std::move(details_rx));
  job.package = package;
  job.details_input = std::move(input);
  job.cancel = cancel.get_token();
  // The job's channel closes when the job ends: that is how the record learns it has.
  if (!start_thread(nullptr, [job = std::move(job)]() mutable { vl_export::export_job(std::move(job)); })) {
    e.result = std::string("Could not start the export: no thread for the job");
    e.open = false;
    return;
  }
  e.started = std::chrono::steady_clock::now();
  // The same settings always name the same file: a second export replaces the first one's.
  std::error_code ec;
  e.replaces_file = std::filesystem::exists(std::filesystem::symlink_status(out, ec)) &&
                    !std::filesystem::is_directory(out, ec);
  e.progress.reset();
  e.result.reset();
  e.warnings.clear();
  e.details.reset();
  e.share_pending = e.share_with_export && device_known;
  if (e.share_pending) e.share_result.reset();
  e.receiver.emplace(std::move(rx));
  e.cancel = std::move(cancel);
  e.open = false;
}

ui::Response export_button(ui::Context& ctx) { return widgets::primary_button(ctx, "Export"); }

void run(ui::Context& ctx, Export& e, const editor::EditorView& view, ui::Rect) {
  // Read from the right: "Export" at the edge, "Cancel" to its left.
  const std::filesystem::path out = output_path(e, view.project_dir, view.project().name);
  const ui::Response cancel = widgets::secondary_button(ctx, "Cancel");
  ImGui::SameLine();
  const ui::Response go = export_button(ctx);
  widgets::hover_text(go, "Saves " + shown(out.filename()) + " in " + shown(out.parent_path()));
  if (go.clicked) {
    e.start_asked_in = ctx.frame_number();
    e.start_save_handed = false;
    e.share_pending = e.share_with_export && vl_backend::device_id().has_value();
    e.open = false;
    ctx.request_repaint();
  }
  if (cancel.clicked) e.open = false;
}

void start_when_shown(ui::Context& ctx, Export& e, const editor::EditorView& view) {
  if (!e.starting()) return;
  // Two frames of the busy screen first: the first is laid out in the settings' frame, the
  // second at its own size.
  if (ctx.frame_number() < *e.start_asked_in + 3) {
    ctx.request_repaint();
    return;
  }
  // The job reads the package from disk: the project is saved first, and the job starts once
  // the save is written, the busy screen drawn meanwhile (the writer asks for the frame).
  if (!std::exchange(e.start_save_handed, true)) view.actions.save(true);
  if (view.actions.save_pending()) return;
  e.start_asked_in.reset();
  e.start_save_handed = false;
  start_export(e, view, vl_backend::device_id().has_value());
}

void upload_cancel_button(ui::Context& ctx, bool& stop_upload) {
  const ui::Response r = text_button(ctx, "Cancel", 13);
  widgets::hover_text(r, "Stop uploading; the link keeps what it had");
  if (r.clicked) stop_upload = true;
}

}  // namespace vorelle::jobs
