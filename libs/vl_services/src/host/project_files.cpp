#include "vl_services/host/project_files.h"

#include "vl_core/path_text.h"
#include "vl_core/unicode.h"
#include "vl_services/host/media_files.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace vl_services::host {

namespace {

namespace fs = std::filesystem;

// Byte for byte, read in blocks; an unreadable file counts as different.
bool same_contents(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  const auto size_a = fs::file_size(a, ec);
  if (ec) return false;
  const auto size_b = fs::file_size(b, ec);
  if (ec || size_a != size_b) return false;
  std::ifstream in_a(a, std::ios::binary);
  std::ifstream in_b(b, std::ios::binary);
  if (!in_a || !in_b) return false;
  std::array<char, 65536> block_a{};
  std::array<char, 65536> block_b{};
  while (in_a && in_b) {
    in_a.read(block_a.data(), block_a.size());
    in_b.read(block_b.data(), block_b.size());
    if (in_a.gcount() != in_b.gcount()) return false;
    if (!std::equal(block_a.begin(), block_a.begin() + in_a.gcount(), block_b.begin())) return false;
  }
  return in_a.eof() && in_b.eof();
}

// A folder of our own under the system's temporary folder; removed with its contents on exit.
class PrivateTempFolder {
 public:
  static vl::Result<PrivateTempFolder, std::string> make() {
    std::string pattern = (fs::temp_directory_path() / "vorelle-card-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return vl::Err(std::error_code(errno, std::generic_category()).message());
    return PrivateTempFolder(pattern);
  }
  PrivateTempFolder(PrivateTempFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(PrivateTempFolder&&) = delete;
  ~PrivateTempFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  explicit PrivateTempFolder(fs::path p) : path_(std::move(p)) {}
  fs::path path_;
};

}  // namespace

fs::path expand_tilde(std::string_view text) {
  const std::string_view trimmed = vl::unicode::trim(text);
  const fs::path path(trimmed);
  const char* home = std::getenv("HOME");
  if (path.empty() || *path.begin() != "~" || !home) return path;
  fs::path out(home);
  for (auto it = std::next(path.begin()); it != path.end(); ++it) out /= *it;
  return out;
}

vl::Result<fs::path, std::string> existing_file(std::string_view text) {
  fs::path path = expand_tilde(text);
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status) || fs::is_directory(status)) return vl::Err("no file at " + vl::path_text(path));
  return path;
}

vl::Result<std::string, std::string> import_into_assets(const fs::path& project_folder, std::string_view text) {
  auto source = existing_file(text);
  if (!source) return vl::Err(std::move(source.error()));
  std::string name = vl::path_text(source->filename());
  if (name.empty()) return vl::Err(std::string("not a file"));
  const fs::path assets = project_folder / "assets";
  std::error_code ec;
  fs::create_directories(assets, ec);
  if (ec) return vl::Err(ec.message());
  // Walk "<stem><ext>", "<stem>-2<ext>", ...: an equal copy among them is the answer, else the
  // first free name, so importing one file again lands it once.
  const fs::path wanted(name);
  for (int n = 2; fs::exists(fs::symlink_status(assets / name, ec)); ++n) {
    if (same_contents(*source, assets / name)) return name;
    name = wanted.stem().string() + "-" + std::to_string(n) + wanted.extension().string();
  }
  fs::copy_file(*source, assets / name, fs::copy_options::none, ec);
  if (ec) return vl::Err("could not copy it into the project: " + ec.message());
  return name;
}

std::string card_file_name(std::string_view svg) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const unsigned char byte : svg) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  std::array<char, 24> name{};
  std::snprintf(name.data(), name.size(), "card-%08x.png", static_cast<unsigned>(hash & 0xffffffffu));
  return name.data();
}

vl::Result<vl_project::MediaItem, std::string> add_png_picture(const fs::path& project_folder,
                                                               const std::string& file_name, std::string_view png) {
  auto folder = PrivateTempFolder::make();
  if (!folder) return vl::Err("could not write the image: " + folder.error());
  const fs::path file = folder->path() / file_name;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out.flush()) return vl::Err("could not write the image: " + std::error_code(errno, std::generic_category()).message());
  }
  return import_media_file(project_folder, file);
}

}  // namespace vl_services::host
