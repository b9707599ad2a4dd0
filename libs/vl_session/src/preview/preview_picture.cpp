#include "vl_session/preview_picture.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "vl_core/log.h"
#include "vl_core/replace_file.h"
#include "vl_engine/timeline_segments.h"
#include "vl_project/ids.h"
#include "vl_project/package.h"
#include "vl_render/compositor.h"
#include "vl_image/png_encode.h"
#include "vl_session/edit_session.h"
#include "preview_writers.h"

namespace vl_session::preview {
namespace {

namespace fs = std::filesystem;

constexpr double kWarmUpMs = 2000;  // of frames built before the picture, so motion has settled as in playback
constexpr double kFrameMs = 1000.0 / 60;

SessionError io_error(const std::error_code& ec) { return SessionError::message(ec.message()); }

// Writes the PNG under a name of this writer's own beside the picture, then moves it into place
// durably; the temporary file is removed after a failure.
vl::Result<void, SessionError> store_picture(const fs::path& picture, const std::vector<std::uint8_t>& png) {
  const fs::path temporary = picture.parent_path() / ("Preview." + vl_project::new_id() + ".tmp.png");
  const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
  if (auto stored = vl::replace_file_via(temporary, picture, bytes); !stored) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    if (stored.error().path == temporary) return vl::Err(SessionError::message("could not write " + temporary.string()));
    return vl::Err(io_error(stored.error().code));
  }
  return {};
}

}  // namespace

std::uint32_t picture_width(double canvas_width, double canvas_height) {
  const double w = std::round(canvas_width * kPictureHeight / canvas_height);
  // A NaN clamps to 0 here: std::clamp would pass it through.
  const double clamped = w >= 4294967295.0 ? 4294967295.0 : w > 0 ? w : 0;
  return static_cast<std::uint32_t>(clamped) & ~std::uint32_t{1};
}

double picture_time(double end_ms) { return std::min(std::max(0.1 * end_ms, 1000.0), std::max(end_ms - 100, 0.0)); }

vl::Result<void, SessionError> write_preview(const fs::path& package) {
  // Each step can take a good part of a second on a busy machine; a process that is ending
  // stops at the next one.
  if (writes_given_up()) return {};
  auto gpu = vl_render::Gpu::create();
  if (!gpu) return vl::Err(SessionError::from(gpu.error()));
  if (writes_given_up()) return {};
  auto session = EditSession::open(package, *gpu);
  if (!session) return vl::Err(std::move(session).error());
  if (writes_given_up()) return {};
  auto compositor = vl_render::Compositor::create(*gpu);
  if (!compositor) return vl::Err(SessionError::from(compositor.error()));

  const std::uint32_t width = picture_width(session->canvas().canvas.width, session->canvas().canvas.height);
  const double t = picture_time(vl_engine::timeline::timeline_end(session->segments));
  for (double h = std::max(t - kWarmUpMs, 0.0); h < t; h += kFrameMs) {
    if (writes_given_up()) return {};
    if (auto built = session->build_frame(h, width, kPictureHeight); !built) return vl::Err(std::move(built).error());
  }
  if (writes_given_up()) return {};
  if (auto drawn = session->render_frame(*compositor, t, width, kPictureHeight); !drawn)
    return vl::Err(std::move(drawn).error());
  if (writes_given_up()) return {};
  auto pixels = compositor->read_pixels();
  if (!pixels) return vl::Err(SessionError::from(pixels.error()));

  // Deleted or emptied meanwhile: nothing is written and no folder made again.
  if (!vl_project::is_project_package(package)) return {};
  const fs::path picture = vl_project::preview_image_path(package);
  std::error_code ec;
  fs::create_directories(picture.parent_path(), ec);
  if (ec) return vl::Err(io_error(ec));
  auto png = vl_image::encode_png(vl::RgbaImage{width, kPictureHeight, std::move(*pixels)}, vl_image::kFastPng);
  if (!png) return vl::Err(SessionError::from(png.error()));
  return store_picture(picture, *png);
}

void spawn_preview(const fs::path& package) {
  fs::path path = package;
  adjust_pending(path, +1);
  try {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread writer([path, done] {
      pthread_setname_np(pthread_self(), "quicklook-previ");  // the kernel keeps 15 bytes
      if (auto written = write_preview(path); !written) {
        vl::log::warn("vl_session::preview",
                      "QuickLook preview for " + path.string() + " failed: " + written.error().text());
      }
      adjust_pending(path, -1);
      done->store(true);
    });
    keep_writer(std::move(writer), std::move(done));
  } catch (const std::system_error&) {
    adjust_pending(path, -1);
  }
}

}  // namespace vl_session::preview
