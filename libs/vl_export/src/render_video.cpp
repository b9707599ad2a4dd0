#include "vl_export/render_video.h"

#include "vl_engine/chapters.h"
#include "vl_engine/timeline_segments.h"
#include "vl_export/audio_inputs.h"
#include "vl_export/export_chapters.h"
#include "vl_export/export_view.h"
#include "vl_export/output_place.h"
#include "vl_export/palette_sample.h"
#include "vl_media/writer/background_writer.h"
#include "vl_media/writer/encoder_arguments.h"
#include "vl_media/writer/gif_palette.h"
#include "vl_render/compositor.h"
#include "vl_render/gpu.h"
#include "vl_session/edit_session.h"
#include "vl_session/video_source.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

namespace vl_export {
namespace {

// The encoder's failure as the export tells it: one that ran out of room names the video it
// could not write, in place of ffmpeg's lines (which print the system's reason in its own words,
// ffmpeg not being translated).
std::string writer_failure(const vl_media::MediaError& error, const std::filesystem::path& out) {
  const bool disk_full = error.io == std::errc::no_space_on_device ||
                         error.stderr_text.find("No space left on device") != std::string::npos;
  return disk_full ? cannot_write(out, ENOSPC) : error.text();
}

// The GIF's palette, from a sample of its frames drawn as the export draws them.
vl::Result<vl_media::writer::GifPalette, std::string> gif_palette(vl_session::EditSession& session,
                                                                   vl_render::Compositor& compositor,
                                                                   const std::filesystem::path& out,
                                                                   const vl_media::writer::WriterOptions& options,
                                                                   std::uint64_t total, double interval,
                                                                   std::stop_token cancel) {
  auto palette = vl_media::writer::GifPalette::spawn(out, options);
  if (!palette) return vl::Err(writer_failure(palette.error(), out));
  for (const std::uint64_t i : palette_sample(total)) {
    if (cancel.stop_requested()) return vl::Err(std::string("cancelled"));
    if (auto r = session.render_frame(compositor, double(i) * interval, options.width, options.height); !r)
      return vl::Err(r.error().text());
    auto pixels = compositor.read_pixels();
    if (!pixels) return vl::Err(pixels.error().to_string());
    if (auto w = palette->write_frame(*pixels); !w) return vl::Err(writer_failure(w.error(), out));
  }
  if (auto done = palette->finish(); !done) return vl::Err(writer_failure(done.error(), out));
  return std::move(*palette);
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> output_size(double canvas_width, double canvas_height, std::uint32_t height) {
  const std::uint32_t h = std::max<std::uint32_t>(height, 2);
  const double w = canvas_height > 0 ? std::round(canvas_width * h / canvas_height) : 0;
  const double max = std::numeric_limits<std::uint32_t>::max();
  const auto width = static_cast<std::uint32_t>(std::isnan(w) ? 0 : std::clamp(w, 0.0, max));
  return {width & ~1u, h & ~1u};
}

std::uint64_t frame_count(double end_ms, double fps) {
  const double n = std::ceil(end_ms / (1000.0 / fps));
  if (!(n >= 1)) return 1;
  if (n >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(n);
}

std::string short_file_warning(const vl_session::source::ShortFile& file, double held_from_ms,
                               std::optional<double> held_to_ms, double end_ms) {
  const std::string to = held_to_ms ? " to " + vl_engine::chapter_time_label(*held_to_ms, end_ms) : "";
  return "From " + vl_engine::chapter_time_label(held_from_ms, end_ms) + to +
         " of the video the picture stands still: " + vl_session::source::short_file_text(file) +
         " (the file is cut or damaged).";
}

vl::Result<RenderedVideo, std::string> render_video(const std::filesystem::path& package,
                                                    const std::filesystem::path& out,
                                                    const ExportSettings& settings, std::stop_token cancel,
                                                    const FrameReport& report) {
  // A place that cannot take the video fails here, not after the whole render.
  if (auto place = prepare_output_place(out); !place) return vl::Err(place.error());
  auto gpu = vl_render::Gpu::create();
  if (!gpu) return vl::Err(gpu.error().to_string());
  auto session = vl_session::EditSession::open(package, *gpu);
  if (!session) return vl::Err(session.error().text());
  auto compositor = vl_render::Compositor::create(*gpu);
  if (!compositor) return vl::Err(compositor.error().to_string());

  const auto& canvas = session->canvas().canvas;
  const auto [width, height] = output_size(canvas.width, canvas.height, settings.height);
  const double interval = 1000.0 / settings.fps;
  const double end_ms = vl_engine::timeline::timeline_end(session->segments);
  const std::uint64_t total = frame_count(end_ms, settings.fps);
  const bool gif = settings.codec == ExportCodec::Gif;

  const ExportView view(*session);
  std::vector<vl_engine::TimelineChapter> chapters;
  vl_media::writer::WriterOptions options = writer_options(settings, width, height, double(total) * interval);
  if (settings.audio && !gif) options.audio = collect_audio_inputs(view);
  if (!gif) {
    chapters = export_chapters(view, 0, end_ms);
    for (const auto& c : chapters) options.chapters.push_back({c.at_ms, c.title});
  }
  // Made before the GIF's encoder starts, which then needs no frame kept; it goes with the render.
  std::optional<vl_media::writer::GifPalette> palette;
  if (gif) {
    auto made = gif_palette(*session, *compositor, out, options, total, interval, cancel);
    if (!made) return vl::Err(made.error());
    palette.emplace(std::move(*made));
    options.gif_palette = palette->path().string();
  }
  auto writer = vl_media::writer::BackgroundWriter::spawn(out, options);
  if (!writer) return vl::Err(writer_failure(writer.error(), out));
  // The planes the encoder takes are made from the read-back target where it was drawn, on the
  // compositor's reading thread, rather than from a copy of it on the writer's.
  if (vl_media::writer::feeds_yuv420p(options))
    if (auto c = compositor->convert_read_backs(&vl_media::writer::frame_to_planes); !c) return vl::Err(c.error().to_string());

  // Every read-back slot in flight: the next frames are drawn while the earlier ones are copied
  // off the GPU. A failure drops the writer, which stops ffmpeg and removes its partial file.
  constexpr std::size_t kInFlight = vl_render::Compositor::kReadBackSlots;
  std::vector<std::uint8_t> pixels;
  std::uint64_t written = 0;
  // Each damage met, by its file and where its pictures come back: the time of the first frame
  // that held the picture before it, and of the first after it that did not.
  struct Held {
    vl_session::source::ShortFile file;
    double from_ms;
    std::optional<double> to_ms;
  };
  std::vector<Held> held;
  const auto note_short_files = [&](double t) {
    const std::vector<vl_session::source::ShortFile> now = session->short_files();
    const auto same = [](const vl_session::source::ShortFile& a, const vl_session::source::ShortFile& b) {
      return a.source == b.source && a.file == b.file && a.to_ms == b.to_ms;
    };
    for (Held& h : held)
      if (!h.to_ms && std::none_of(now.begin(), now.end(), [&](const auto& s) { return same(s, h.file); })) h.to_ms = t;
    for (const vl_session::source::ShortFile& s : now)
      if (std::none_of(held.begin(), held.end(), [&](const Held& h) { return same(h.file, s); }))
        held.push_back({s, t, std::nullopt});
  };
  const auto hand_over = [&]() -> std::optional<std::string> {
    if (auto r = compositor->take_read_back(pixels); !r) return r.error().to_string();
    if (auto w = writer->write_frame(pixels); !w) return writer_failure(w.error(), out);
    ++written;
    if (report) report(written, total, double(written - 1) * interval);
    return std::nullopt;
  };
  for (std::uint64_t i = 0; i < total; ++i) {
    if (cancel.stop_requested()) {
      std::move(*writer).cancel();
      return vl::Err(std::string("cancelled"));
    }
    if (auto r = session->render_frame(*compositor, double(i) * interval, width, height, cancel); !r) {
      if (!cancel.stop_requested()) return vl::Err(r.error().text());
      std::move(*writer).cancel();
      return vl::Err(std::string("cancelled"));
    }
    note_short_files(double(i) * interval);
    if (auto q = compositor->queue_read_back(); !q) return vl::Err(q.error().to_string());
    if (compositor->read_backs_queued() == kInFlight)
      if (auto failed = hand_over()) return vl::Err(*failed);
  }
  while (compositor->read_backs_queued() > 0)
    if (auto failed = hand_over()) return vl::Err(*failed);

  auto path = std::move(*writer).finish();
  if (!path) return vl::Err(writer_failure(path.error(), out));
  if (!chapters.empty()) {
    const std::filesystem::path file = chapters_path(*path);
    std::ofstream chapters_file(file, std::ios::binary | std::ios::trunc);
    chapters_file << vl_engine::youtube_chapters(chapters, end_ms).text << "\n";
    chapters_file.close();
    if (!chapters_file) return vl::Err(cannot_write(file, errno));
  }
  RenderedVideo rendered{*path, width, height, end_ms, {}};
  for (const auto& f : session->unread_files) rendered.warnings.push_back(vl_session::source::unread_file_text(f));
  for (const auto& m : session->media.mended_playlists) rendered.warnings.push_back(m);
  for (const Held& h : held) rendered.warnings.push_back(short_file_warning(h.file, h.from_ms, h.to_ms, end_ms));
  return rendered;
}

}  // namespace vl_export
