/*
 * Finds a camera LUT's file by name, loads and uploads it, and keeps the latest result in the
 * cache passed in, so repeated calls with one name reuse it. The package's copy is tried before
 * the program's own lookup. A failure logs a warning and gives an empty GpuLut.
 */
#include "vl_render/camera_lut.h"

#include "vl_core/log.h"


#include <cmath>

#include "vl_core/unicode.h"
#include "vl_render/lut.h"

namespace vl_render {
namespace {

namespace fs = std::filesystem;

// The package's copy: its assets folder joined with the name's last part.
std::optional<fs::path> package_copy(const fs::path& assets, std::string_view name) {
  if (assets.empty()) return std::nullopt;
  const std::size_t slash = name.rfind('/');
  const fs::path candidate = assets / std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
  std::error_code ec;
  if (fs::is_regular_file(candidate, ec)) return candidate;
  return std::nullopt;
}

GpuLut load_camera_lut(std::string_view name, const CameraLutPlaces& places, const Gpu& gpu) {
  std::optional<fs::path> file = package_copy(places.package_assets, name);
  if (!file && places.program_lut_path) file = places.program_lut_path(name);
  if (!file) {
    vl::log::warn("vl_session", "camera LUT " + std::string(name) + " not found");
    return {};
  }
  auto table = load_cube(*file);
  if (!table) {
    vl::log::warn("vl_session", "camera LUT " + std::string(name) + ": " + table.error().to_string());
    return {};
  }
  auto uploaded = gpu.upload_lut(*table, file->string());
  if (!uploaded) {
    vl::log::warn("vl_session", "camera LUT " + std::string(name) + ": " + uploaded.error().to_string());
    return {};
  }
  return *uploaded;
}

}  // namespace

GpuLut resolve_camera_lut(CameraLutCache& cache, std::string_view lut_name,
                          const CameraLutPlaces& places, const Gpu& gpu) {
  const std::string_view name = vl::unicode::trim(lut_name);
  if (name.empty()) return {};
  // An empty result is stored under its name too, so a missing file is searched for and logged
  // once, not on every call.
  if (cache.name != name) {
    cache.table = load_camera_lut(name, places, gpu);
    cache.name = std::string(name);
  }
  return cache.table;
}

float camera_grain_seed(double source_ms) {
  // Steps 30 times a second and wraps at 997: 50 ms gives floor(1.5) = 1, and 40010 ms gives step
  // 1200, so 203.
  const double step = std::floor(source_ms / (1000.0 / 30));
  return static_cast<float>(std::fmod(step, 997.0));
}

}  // namespace vl_render
