#include "vl_services/svg_fonts.h"

#include "vl_core/known_folders.h"
#include "vl_core/replace_file.h"
#include "vl_render/text/fonts.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace vl_services {
namespace fs = std::filesystem;

namespace {

struct BuiltinFace {
  vl_render::text::FontKind kind;
  std::string_view file_name;
};
// The text engine's Inter SemiBold and its Montserrat ExtraBold (family "Montserrat Thin").
constexpr BuiltinFace kBuiltinFaces[] = {
    {vl_render::text::FontKind::Sans, "inter-semibold.ttf"},
    {vl_render::text::FontKind::Heavy, "montserrat-extrabold.ttf"},
};

bool holds(const fs::path& file, std::string_view bytes) {
  std::error_code ec;
  if (fs::file_size(file, ec) != bytes.size() || ec) return false;
  std::ifstream in(file, std::ios::binary);
  const std::string old{std::istreambuf_iterator<char>(in), {}};
  return old == bytes;
}

}  // namespace

std::vector<fs::path> builtin_font_files() {
  std::vector<fs::path> files;
  const auto cache = vl::app_cache_dir();
  if (!cache) return files;
  const fs::path dir = *cache / "svg-fonts";
  std::error_code ec;
  fs::create_directories(dir, ec);
  for (const BuiltinFace& face : kBuiltinFaces) {
    // The kind's first face is its Latin file, the built-in face itself.
    const auto faces = vl_render::text::font_set(face.kind);
    if (faces.empty()) continue;
    const auto data = faces.front()->data;
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    const fs::path file = dir / face.file_name;
    // Another instance of the program may be writing the same file: each through its own name.
    const fs::path temporary = dir / (std::string(face.file_name) + "." + std::to_string(::getpid()) + ".tmp");
    if (!holds(file, bytes) && !vl::replace_file_via(temporary, file, bytes)) {
      fs::remove(temporary, ec);
      continue;
    }
    files.push_back(file);
  }
  return files;
}

}  // namespace vl_services
