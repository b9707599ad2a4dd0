#pragma once
// The import tests' places: recordings and projects folders in a fresh scratch folder, and a
// clock fixed at 6 May 2024 14:03:09 in UTC (the tests' time zone) for the folder names.

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "vl_import/import_places.h"
#include "test_folder.h"

namespace vl_import::testing {

inline const std::chrono::system_clock::time_point kImportClock = std::chrono::system_clock::from_time_t(1715004189);
inline constexpr const char* kImportTime = "2024-05-06 14.03.09";

struct ImportFixture {
  std::filesystem::path dir = vl_capture::testing::fresh_folder();
  ImportPlaces places{.recordings = dir / "recordings",
                      .projects = dir / "projects",
                      .companion_tool = std::nullopt,
                      .clock = [] { return kImportClock; }};
  ImportFixture() {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Every entry of the recordings and projects folders, by name.
  std::vector<std::string> left() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const std::filesystem::path& folder : {places.recordings, places.projects})
      for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path().filename().string());
    return out;
  }
};

}  // namespace vl_import::testing
