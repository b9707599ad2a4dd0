#include "vl_export/export_job.h"

#include "vl_export/render_video.h"
#include "vl_export/details_input.h"
#include "vl_export/export_chapters.h"
#include "vl_export/export_view.h"
#include "vl_render/gpu.h"
#include "vl_session/edit_session.h"

#include <fstream>

namespace vl_export {
namespace {

// The details input of the whole timeline, read from a session of the package's own.
std::optional<vl_engine::DetailsInput> details_input_of(const std::filesystem::path& package) {
  auto gpu = vl_render::Gpu::create();
  if (!gpu) return std::nullopt;
  auto session = vl_session::EditSession::open(package, *gpu);
  if (!session) return std::nullopt;
  return details_input(ExportView(*session));
}

// The agent's details, or the program's own when they do not come within the wait.
vl_engine::VideoDetails wait_for_details(ExportJob& job, const vl_engine::DetailsInput& input) {
  if (job.details_rx) {
    const auto now = std::chrono::steady_clock::now();
    const bool representable = job.details_wait < std::chrono::steady_clock::time_point::max() - now;
    std::optional<vl_engine::VideoDetails> got =
        representable ? job.details_rx->recv_until(now + job.details_wait) : job.details_rx->recv();
    if (got) return *got;
  }
  vl_engine::VideoDetails own = vl_engine::video_details(input);
  own.by_agent = false;
  return own;
}

}  // namespace

void export_job(ExportJob job) {
  // The progress goes over a sender of its own, dropped with the render.
  std::optional<vl::Channel<ExportMsg>::Sender> progress(job.tx);
  auto rendered = render_video(job.package, job.out_path, job.settings, job.cancel,
                               [&](std::uint64_t done, std::uint64_t total, double time_ms) {
                                 progress->send(ExportProgress{done, total, time_ms});
                               });
  progress.reset();
  if (!rendered) {
    job.tx.send(ExportDone{rendered.error()});
    return;
  }
  job.tx.send(ExportWritten{rendered->path});
  if (!job.details_input) job.details_input = details_input_of(job.package);
  const vl_engine::VideoDetails details = wait_for_details(job, job.details_input.value_or(vl_engine::DetailsInput{}));
  // A details file that cannot be written costs the user nothing the window does not show.
  std::ofstream(details_path(rendered->path), std::ios::binary | std::ios::trunc)
      << vl_engine::details_text(details);
  job.tx.send(details);
  job.tx.send(ExportDone{rendered->path, rendered->warnings});
}

}  // namespace vl_export
