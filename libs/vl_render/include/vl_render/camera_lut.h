#pragma once
// The camera's lookup table for one output frame, as the scene builder fills the camera layer:
// the table is found, loaded and cached once per change of its name; and the grain's seed.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vl_render/gpu.h"

namespace vl_render {

// The one-entry cache a session keeps: the name it was made for and the result (an empty
// GpuLut when the table was missing or broken, so that is looked for, and warned about, once).
struct CameraLutCache {
  std::optional<std::string> name;
  GpuLut table;
};

// Where tables are looked for: the package's own assets folder, then the program's assets
// catalogue (`program_lut_path` returns the file of a table name, or nothing).
struct CameraLutPlaces {
  std::filesystem::path package_assets;
  std::function<std::optional<std::filesystem::path>(std::string_view name)> program_lut_path;
};

// The table named by the camera's `lut` text (trimmed; blank means none and leaves the
// cache alone). Missing and unreadable tables log a warning and give an empty GpuLut.
GpuLut resolve_camera_lut(CameraLutCache& cache, std::string_view lut_name,
                          const CameraLutPlaces& places, const Gpu& gpu);

// The grain pattern's seed: 30 steps a second of source time, repeating after 997.
float camera_grain_seed(double source_ms);

}  // namespace vl_render
