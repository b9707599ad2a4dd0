#pragma once
// The recent projects' preview pictures, read and scaled on worker threads and kept as
// textures by project path while the start screen shows.

#include "ui/textures.h"
#include "vl_core/channel.h"
#include "vl_core/image.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vorelle::screens {

struct ThumbnailResult {
  std::filesystem::path path;
  vl::RgbaImage image;
};

struct ThumbnailJob {
  // The job keeps a sender, so the channel never reads as closed while it lives.
  vl::Sender<ThumbnailResult> tx;
  vl::Receiver<ThumbnailResult> rx;
  // Projects whose preview was still being written at the last look.
  std::vector<std::filesystem::path> waiting;
  // Projects without a preview (a program that ended before it was written), drawn one at a time.
  std::vector<std::filesystem::path> unpictured;
  // fs::path orders component by component, so one project is one key however it is spelled.
  std::map<std::filesystem::path, ui::Texture> textures;
  std::shared_ptr<std::atomic<int>> running = std::make_shared<std::atomic<int>>(0);
};

// The preview writes of the process: whether one still runs for a project, and starting one.
struct PreviewWrites {
  std::function<bool(const std::filesystem::path&)> pending;
  std::function<void(const std::filesystem::path&)> start;
};

// Where decoded pictures become textures; tests give counting ones.
struct TextureSink {
  std::function<ui::Texture(const vl::RgbaImage&, const std::string& name)> upload;
  std::function<void(const ui::Texture&)> release;
};
TextureSink texture_sink(ui::TextureStore* store);

// The recent projects whose folder can still be looked up, in order.
std::vector<std::filesystem::path> existing_projects(const std::vector<std::filesystem::path>& recent);

// The preview picture scaled to fit 352 x 220 pixels, aspect kept, each side at least 1.
vl::RgbaImage fit_thumbnail(const vl::RgbaImage& image);
// Worker body: one message per project whose preview reads and decodes; lowers `running` at its end.
void project_thumbnail(vl::Sender<ThumbnailResult> out, std::vector<std::filesystem::path> projects,
                       std::shared_ptr<std::atomic<int>> running);
// Raises the running count and starts the worker on its own detached thread.
void spawn_thumbnail_worker(ThumbnailJob& job, std::vector<std::filesystem::path> projects);

// One frame of the job: made on the first call from the recent projects that exist, the
// finished previews read again, a missing one written, the results uploaded. True while
// workers run or previews wait.
bool thumbnails_step(std::optional<ThumbnailJob>& job, const std::vector<std::filesystem::path>& recent,
                     const TextureSink& sink, const PreviewWrites& previews);

}  // namespace vorelle::screens
