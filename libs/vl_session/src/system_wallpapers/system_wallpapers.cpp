/*
 * Fills a cache folder with JPEG copies of the pictures in a Windows folder's Web/Wallpaper and
 * Web/Screen, and picks a default from that cache. spawn_scan runs scan on a detached thread; scan
 * removes dead links, lists the sources and converts those whose name is not cached yet.
 * default_wallpaper only reads the cache, so it can return nothing before a scan has put pictures
 * there. A picture that fails to convert is skipped without a report and tried again by the next
 * scan.
 */
#include "vl_session/system_wallpapers.h"

#include "folder_listing.h"
#include "system_wallpapers/resample.h"
#include "vl_core/ascii.h"
#include "vl_core/env.h"
#include "vl_core/unicode.h"
#include "vl_image/decode.h"
#include "vl_image/jpeg_encode.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vl_session::system_wallpapers {
namespace {

namespace fs = std::filesystem;

// Longest side of a cached picture, in pixels.
constexpr std::uint32_t kMaxSide = 2880;
constexpr int kJpegQuality = 88;
struct ImageExtension {
  std::string_view extension;  // lower case
  vl_image::ImageFormat format;
};
// A source is decoded in the format its name gives, whatever its content looks like.
constexpr ImageExtension kImageExtensions[] = {{"jpg", vl_image::ImageFormat::Jpeg},
                                               {"jpeg", vl_image::ImageFormat::Jpeg},
                                               {"png", vl_image::ImageFormat::Png},
                                               {"webp", vl_image::ImageFormat::Webp}};

fs::path cache_folder(const fs::path& root) { return root / "backgrounds" / "Windows"; }

fs::path system_folder_from_env() {
  return fs::path(vl::env::value("SystemRoot").value_or("C:\\Windows"));
}

// The extension keeps its dot, hence the minimum of two characters and the substr. Matching
// ignores ASCII case, so "A.JPG" is a JPEG.
std::optional<vl_image::ImageFormat> image_format(const fs::path& p) {
  const std::string ext = p.extension().native();  // "" for ".jpg", "..", "name"
  if (ext.size() < 2 || !vl::unicode::is_valid_utf8(ext)) return std::nullopt;
  const std::string lower = vl::ascii_lower(std::string_view(ext).substr(1));
  for (const ImageExtension& e : kImageExtensions)
    if (e.extension == lower) return e.format;
  return std::nullopt;
}

bool has_image_extension(const fs::path& p) { return image_format(p).has_value(); }

// Links in the cache whose target is gone.
void remove_dead_links(const fs::path& cache) {
  each_entry(cache, [](const fs::path& p) {
    std::error_code ec;
    // symlink_status looks at the link itself while status follows it, so an error from the second
    // call means the target cannot be reached. Ordinary files are left alone.
    if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec) return;
    (void)fs::status(p, ec);
    if (ec) fs::remove(p, ec);
  });
}

std::vector<fs::path> source_pictures(const fs::path& system) {
  const fs::path wallpaper = system / "Web" / "Wallpaper";
  std::vector<fs::path> folders{wallpaper};
  std::vector<fs::path> subfolders;
  // Goes one level down only: a picture in Web/Wallpaper/Theme is found, one in a folder below
  // that is not.
  each_entry(wallpaper, [&](const fs::path& p) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) subfolders.push_back(p);
  });
  std::sort(subfolders.begin(), subfolders.end());
  folders.insert(folders.end(), subfolders.begin(), subfolders.end());
  folders.push_back(system / "Web" / "Screen");

  std::vector<fs::path> found;
  for (const fs::path& folder : folders) {
    each_entry(folder, [&](const fs::path& p) {
      std::error_code ec;
      if (!fs::is_regular_file(p, ec) || !has_image_extension(p)) return;
      // Resolving links first lets a picture reached by several paths count once. Where that
      // fails, the path is used as found.
      fs::path q = fs::canonical(p, ec);
      if (ec) q = p;
      if (!has_image_extension(q)) return;  // a link named like a picture whose target is not
      if (std::find(found.begin(), found.end(), q) == found.end()) found.push_back(std::move(q));
    });
  }
  // The order matters beyond tidiness: cached names come from the stem alone, so of a/img1.jpg and
  // b/img1.png the first in this order becomes img1.jpg and the other is passed over.
  std::sort(found.begin(), found.end());
  return found;
}

// Returns false at the first step that fails, and may by then have left a partly written `out`,
// which the caller removes.
bool convert(const fs::path& source, const fs::path& out) {
  const auto format = image_format(source);
  if (!format) return false;
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto picture = vl_image::decode_image_as(bytes, *format);
  if (!picture) return false;
  const PictureSize size = cached_size(picture->width, picture->height);
  if (size.width != picture->width || size.height != picture->height) {
    *picture = resample_triangle(*picture, size.width, size.height);
  }
  auto jpeg = vl_image::encode_jpeg(*picture, kJpegQuality);
  if (!jpeg) return false;
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size()));
  // Closing before the state is tested makes a failed final flush count as a failure too.
  file.close();
  return static_cast<bool>(file);
}

void cache_picture(const fs::path& source, const fs::path& cache) {
  const std::string file_name = source.filename().native();
  const std::string stem = source.stem().native();
  // default_wallpaper passes over names that are not valid UTF-8, so such pictures are not cached
  // in the first place.
  if (file_name.empty() || !vl::unicode::is_valid_utf8(file_name) || !vl::unicode::is_valid_utf8(stem)) return;
  const std::string name = stem + ".jpg";
  const fs::path target = cache / name;
  std::error_code ec;
  if (fs::is_regular_file(target, ec)) return;  // cached already
  // The picture is written under another name in the same folder and then renamed, so the final
  // name appears only once the file is complete. For img0.png this is ".img0.jpg.tmp.jpg"; the
  // leading dot keeps default_wallpaper from choosing it.
  const fs::path temporary = cache / ("." + name + ".tmp.jpg");
  if (convert(source, temporary)) {
    fs::rename(temporary, target, ec);  // a failed rename leaves the temporary file
  } else {
    fs::remove(temporary, ec);
  }
}

}  // namespace

// Never enlarges, and keeps the proportions when shrinking: 3840 x 2160 gives r = 0.75 and 2880 x
// 1620. The floor of 1 is for very thin pictures: 10000 x 1 would otherwise round to a height of
// 0.
PictureSize cached_size(std::uint32_t width, std::uint32_t height) {
  if (std::max(width, height) <= kMaxSide) return {width, height};
  const double r = std::min(double(kMaxSide) / width, double(kMaxSide) / height);
  auto side = [r](std::uint32_t s) { return static_cast<std::uint32_t>(std::max(1.0, std::round(s * r))); };
  return {side(width), side(height)};
}

// Creates the cache folder as a side effect, and gives nothing when LOCALAPPDATA is not set or the
// folder cannot be made.
std::optional<fs::path> cache_root() {
  const std::optional<std::string> local = vl::env::value("LOCALAPPDATA");
  if (!local) return std::nullopt;
  const fs::path root = fs::path(*local) / "vorelle/system-wallpapers";
  std::error_code ec;
  fs::create_directories(cache_folder(root), ec);
  if (ec) return std::nullopt;
  return root;
}

void spawn_scan(fs::path root) {
  try {
    // The captures are evaluated on the calling thread, so the environment is read there and not
    // on the new thread. Being detached, the scan is waited for by nobody.
    std::thread([root = std::move(root), system = system_folder_from_env()] {
      pthread_setname_np(pthread_self(), "system-wallpape");  // the kernel keeps 15 bytes
      scan(root, system);
    }).detach();
  } catch (const std::system_error&) {
    // No thread: no scan this time.
  }
}

void scan(const fs::path& root) { scan(root, system_folder_from_env()); }

void scan(const fs::path& root, const fs::path& system_folder) {
  // Overlapping scans would convert into the same temporary names; one runs at a time. Never
  // destroyed, since a detached scan may still hold it while the process exits.
  static std::mutex& one_scan = *new std::mutex;
  // Held for the whole scan: a second scan waits, then finds the names cached by the first and
  // skips them.
  std::lock_guard lock(one_scan);
  // The folder is not created here, so `root` should be one that cache_root has returned or that
  // holds the folder already.
  const fs::path cache = cache_folder(root);
  remove_dead_links(cache);
  for (const fs::path& source : source_pictures(system_folder)) cache_picture(source, cache);
}

std::optional<std::string> default_wallpaper() {
  const auto root = cache_root();
  if (!root) return std::nullopt;
  std::error_code ec;
  fs::directory_iterator it(cache_folder(*root), ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().native();
    if (!name.empty() && name.front() != '.' && vl::unicode::is_valid_utf8(name)) names.push_back(std::move(name));
  }
  if (names.empty()) return std::nullopt;
  // Sorting makes the choice independent of directory order. Names starting with "img0" are
  // preferred, and img0.jpg sorts before img01.jpg; without any, the first name is taken. The
  // result is relative to the "backgrounds" folder.
  std::sort(names.begin(), names.end());
  auto chosen = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("img0"); });
  return "Windows/" + (chosen == names.end() ? names.front() : *chosen);
}

}  // namespace vl_session::system_wallpapers
