// Pins the system font database of this test binary to a folder of known fonts, so that the
// fallback answers do not depend on what else the machine has installed. Runs before main,
// ahead of the database's first use.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "text_test_fonts.h"

namespace vl_render::text::testing {
namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {
    kDevanagariBold, kArabicRegular, kArabicBold, kHebrewBold, kCjkBold,
};

struct PinnedFonts {
  PinnedFonts() {
    const fs::path root = fs::path(VL_TEST_TMP) / "pinned-fonts";
    const fs::path dir = root / "fonts";
    fs::create_directories(dir);
    for (const char* file : kFiles) {
      const fs::path link = dir / fs::path(file).filename();
      std::error_code exists;  // test processes run side by side: first one wins, none removes
      fs::create_symlink(file, link, exists);
    }
    const fs::path config = root / "fonts.conf";
    const fs::path draft = root / ("fonts.conf." + std::to_string(::getpid()));
    std::ofstream(draft) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                          << "<fontconfig>\n  <dir>" << dir.string() << "</dir>\n  <cachedir>"
                          << (root / "cache").string() << "</cachedir>\n</fontconfig>\n";
    fs::rename(draft, config);  // atomic: another process never reads half a file
    ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
  }
};

const PinnedFonts pinned;

}  // namespace
}  // namespace vl_render::text::testing
