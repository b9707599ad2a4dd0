/*
 * Turns the preview pictures of recent projects into textures while the disk reads, decoding and
 * scaling stay on worker threads. thumbnails_step sorts the projects on its first call; results
 * come back through the job's channel and are uploaded in the step itself. Later calls hand
 * finished preview writes to another worker and begin the next missing preview. The running count
 * and the two path lists together tell whether work is left.
 */
#include "app/screens/thumbnails.h"

#include "app/jobs/interface_wake.h"
#include "app/jobs/job.h"
#include "app/jobs/worker.h"
#include "ui/png.h"
#include "vl_project/package.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace vorelle::screens {
namespace fs = std::filesystem;

TextureSink texture_sink(ui::TextureStore* store) {
  // Without a store both functions stay empty, which thumbnails_step checks before calling either.
  // Otherwise they hold the bare pointer, so the store must outlive the sink.
  if (!store) return {};
  return {[store](const vl::RgbaImage& image, const std::string&) { return store->upload(image); },
          [store](const ui::Texture& t) { store->release(t); }};
}

std::vector<fs::path> existing_projects(const std::vector<fs::path>& recent) {
  std::vector<fs::path> out;
  for (const fs::path& p : recent) {
    std::error_code ec;
    if (fs::exists(fs::status(p, ec))) out.push_back(p);
  }
  return out;
}

vl::RgbaImage fit_thumbnail(const vl::RgbaImage& img) {
  if (img.width == 0 || img.height == 0) return img;
  // The smaller ratio makes both sides fit: 1920 x 1080 gives min(0.183, 0.204), so 352 x 198.
  // Small pictures are enlarged: 176 x 110 becomes 352 x 220.
  const double f = std::min(352.0 / img.width, 220.0 / img.height);
  const auto w = std::max<std::uint32_t>(1, std::uint32_t(std::lround(img.width * f)));
  // A very flat picture would round to no rows at all: 4000 x 4 scales to a height of 0.35, raised
  // to 1 here.
  const auto h = std::max<std::uint32_t>(1, std::uint32_t(std::lround(img.height * f)));
  if (w == img.width && h == img.height) return img;
  vl::RgbaImage out{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
  // Box-free sampling at the pixel centres: the card shows the picture at half this size.
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      // From 1920 to 352 columns, column 0 reads source column 2 (0.5 * 5.45) and column 351 reads
      // 1917.
      const auto sx = std::min(img.width - 1, std::uint32_t((x + 0.5) * img.width / w));
      const auto sy = std::min(img.height - 1, std::uint32_t((y + 0.5) * img.height / h));
      std::copy_n(&img.pixels[(std::size_t(sy) * img.width + sx) * 4], 4, &out.pixels[(std::size_t(y) * w + x) * 4]);
    }
  return out;
}

void project_thumbnail(vl::Sender<ThumbnailResult> out, std::vector<fs::path> projects,
                       std::shared_ptr<std::atomic<int>> running) {
  for (const fs::path& p : projects) {
    std::ifstream in(vl_project::preview_image_path(p), std::ios::binary);
    if (!in) continue;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto img = ui::decode_png(bytes);
    // A preview that does not decode is passed over like a missing one: no message, so no texture
    // from this read.
    if (!img) continue;
    out.send({p, fit_thumbnail(*img)});
  }
  running->fetch_sub(1);
}

void spawn_thumbnail_worker(ThumbnailJob& job, std::vector<fs::path> projects) {
  // Counted before the thread starts: if the worker counted itself, a step could see 0 while the
  // thread was still coming up.
  job.running->fetch_add(1);
  jobs::spawn_worker("vl-thumbnails", "failed to spawn thread", &project_thumbnail, job.tx, std::move(projects),
                    job.running);
}

bool thumbnails_step(std::optional<ThumbnailJob>& job, const std::vector<fs::path>& recent, const TextureSink& sink,
                     const PreviewWrites& previews) {
  const auto pending = [&](const fs::path& p) { return previews.pending && previews.pending(p); };
  if (!job) {
    auto [tx, rx] = jobs::job_channel<ThumbnailResult>();
    job.emplace(ThumbnailJob{std::move(tx), std::move(rx), {}, {}, {}, std::make_shared<std::atomic<int>>(0)});
    std::vector<fs::path> read_now;
    for (const fs::path& p : existing_projects(recent)) {
      std::error_code ec;
      if (pending(p)) {
        job->waiting.push_back(p);  // its old picture, if any, is shown meanwhile
      } else if (previews.start && !fs::exists(vl_project::preview_image_path(p), ec)) {
        // Read once its write is done: read now as well, it would be read twice whenever the
        // write is quicker than this worker.
        job->unpictured.push_back(p);
        continue;
      }
      read_now.push_back(p);
    }
    spawn_thumbnail_worker(*job, std::move(read_now));
  }
  std::vector<fs::path> done;
  std::erase_if(job->waiting, [&](const fs::path& p) {
    if (pending(p)) return false;
    done.push_back(p);
    return true;
  });
  if (!done.empty()) spawn_thumbnail_worker(*job, std::move(done));
  // One write at a time: each takes a GPU context and the recording's decoders.
  if (job->waiting.empty() && !job->unpictured.empty()) {
    // Copied, not referenced, as the erase below destroys the front element.
    const fs::path next = job->unpictured.front();
    job->unpictured.erase(job->unpictured.begin());
    previews.start(next);
    job->waiting.push_back(next);
  }
  // The job keeps a sender of its own for the workers it starts later, so its channel never closes.
  jobs::poll(job->rx, [&](ThumbnailResult& r) {
    if (!sink.upload) return false;
    const ui::Texture t = sink.upload(r.image, "thumb:" + r.path.string());
    auto [it, fresh] = job->textures.try_emplace(r.path, t);
    // A project shown with its old picture during a write arrives a second time; the texture it
    // replaces is released first.
    if (!fresh) {
      if (sink.release) sink.release(it->second);
      it->second = t;
    }
    return false;
  });
  return job->running->load() > 0 || !job->waiting.empty() || !job->unpictured.empty();
}

}  // namespace vorelle::screens
