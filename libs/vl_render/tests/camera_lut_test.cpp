#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "gpu_fixture.h"
#include "vl_render/camera_lut.h"

namespace vl_render {
namespace {

namespace fs = std::filesystem;

std::string cube(const char* title) {
  std::string text = std::string("TITLE \"") + title + "\"\nLUT_3D_SIZE 2\n";
  for (int i = 0; i < 8; ++i) text += "0.5 0.5 0.5\n";
  return text;
}

struct Places {
  // One folder per test: the tests run as parallel processes.
  fs::path root = fs::path(VL_TEST_TMP) / "camera-lut" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::path package = root / "package-assets";
  fs::path program = root / "program-luts";
  int program_lookups = 0;

  Places() {
    fs::remove_all(root);
    fs::create_directories(package);
    fs::create_directories(program);
  }
  void write(const fs::path& file, const std::string& text) const { std::ofstream(file) << text; }
  CameraLutPlaces places() {
    return {package, [this](std::string_view name) -> std::optional<fs::path> {
              ++program_lookups;
              for (const fs::path& p : {program / std::string(name), program / (std::string(name) + ".cube")}) {
                if (fs::is_regular_file(p)) return p;
              }
              return std::nullopt;
            }};
  }
};

TEST(CameraLut, PackageCopyFirstThenTheProgramsAssets) {
  Places at;
  at.write(at.package / "film.cube", cube("package"));
  at.write(at.program / "film.cube", cube("program"));
  at.write(at.program / "cool.cube", cube("cool"));
  const Gpu& gpu = testing::test_gpu();
  CameraLutCache cache;
  // The package copy is found by the name's last part.
  EXPECT_EQ(resolve_camera_lut(cache, " luts/film.cube ", at.places(), gpu).title(), "package");
  EXPECT_EQ(cache.name, "luts/film.cube");
  // The program's catalogue, with ".cube" appended when needed.
  EXPECT_EQ(resolve_camera_lut(cache, "cool", at.places(), gpu).title(), "cool");
  // A folder of that name in the package is not a table.
  fs::create_directories(at.package / "cool");
  cache = {};
  EXPECT_EQ(resolve_camera_lut(cache, "cool", at.places(), gpu).title(), "cool");
}

TEST(CameraLut, CachesPerNameFailuresIncluded) {
  Places at;
  const Gpu& gpu = testing::test_gpu();
  CameraLutCache cache;
  at.write(at.package / "broken.cube", "LUT_3D_SIZE 2\n");
  EXPECT_FALSE(resolve_camera_lut(cache, "broken.cube", at.places(), gpu));
  // Mended on disk, it is not read again while the name stays.
  at.write(at.package / "broken.cube", cube("mended"));
  EXPECT_FALSE(resolve_camera_lut(cache, "broken.cube", at.places(), gpu));
  EXPECT_FALSE(resolve_camera_lut(cache, "missing", at.places(), gpu));
  const int lookups = at.program_lookups;
  EXPECT_FALSE(resolve_camera_lut(cache, "missing", at.places(), gpu));
  EXPECT_EQ(at.program_lookups, lookups);
  // A blank name means no table and leaves the cache as it was.
  EXPECT_FALSE(resolve_camera_lut(cache, "   ", at.places(), gpu));
  EXPECT_EQ(cache.name, "missing");
  EXPECT_EQ(resolve_camera_lut(cache, "broken.cube", at.places(), gpu).title(), "mended");
}

TEST(CameraLut, GrainSeedSteps30TimesASecond) {
  struct Case {
    double ms;
    float seed;
  };
  for (const Case& c : {Case{0, 0}, Case{40, 1}, Case{33250, 0}, Case{33350, 3}, Case{33.3, 0}}) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(camera_grain_seed(c.ms), c.seed);
  }
}

}  // namespace
}  // namespace vl_render
