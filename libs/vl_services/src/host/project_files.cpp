/*
 * Turns a path typed as text into a file in the project's assets folder. The text is trimmed and
 * its tilde expanded, the result must be an existing non-directory, and the file is then copied in
 * under a name not yet taken. Errors come back as readable text.
 */
#include "vl_services/host/project_files.h"

#include "vl_core/path_text.h"
#include "vl_core/unicode.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace vl_services::host {

namespace {

namespace fs = std::filesystem;

// Byte for byte, read in blocks; an unreadable file counts as different.
bool same_contents(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Two paths to one file, through a link for example, match without reading. An error here is not
  // final: the size calls below set ec anew.
  if (fs::equivalent(a, b, ec)) return true;
  const auto size_a = fs::file_size(a, ec);
  if (ec) return false;
  const auto size_b = fs::file_size(b, ec);
  if (ec || size_a != size_b) return false;
  std::ifstream in_a(a, std::ios::binary);
  std::ifstream in_b(b, std::ios::binary);
  if (!in_a || !in_b) return false;
  std::vector<char> block_a(65536);
  std::vector<char> block_b(65536);
  while (in_a && in_b) {
    in_a.read(block_a.data(), block_a.size());
    in_b.read(block_b.data(), block_b.size());
    // The last read is usually short, so the counts matter: 70000 bytes arrive as 65536 and then
    // 4464, and only the bytes read are compared.
    if (in_a.gcount() != in_b.gcount()) return false;
    if (!std::equal(block_a.begin(), block_a.begin() + in_a.gcount(), block_b.begin())) return false;
  }
  return in_a.eof() && in_b.eof();
}

}  // namespace

fs::path expand_tilde(std::string_view text) {
  const std::string_view trimmed = vl::unicode::trim(text);
  const fs::path path(trimmed);
  const char* home = std::getenv("HOME");
  // Only a first component of exactly "~" is expanded: with HOME=/home/u, "~/a/b" gives
  // /home/u/a/b, while "~bob/a" stays as typed.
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
  // symlink_status does not follow links, so a dangling link also counts as a taken name.
  for (int n = 2; fs::exists(fs::symlink_status(assets / name, ec)); ++n) {
    if (same_contents(*source, assets / name)) return name;
    // Built from the wanted name each time, so a.png leads to a-2.png and a-3.png, not a-2-3.png.
    name = wanted.stem().string() + "-" + std::to_string(n) + wanted.extension().string();
  }
  // With no overwrite option, a file that takes this name after the check makes the copy fail
  // instead of being replaced.
  fs::copy_file(*source, assets / name, fs::copy_options::none, ec);
  if (ec) return vl::Err("could not copy it into the project: " + ec.message());
  return name;
}

}  // namespace vl_services::host
