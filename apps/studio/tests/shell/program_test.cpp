// The program itself, under a virtual display: it starts, shows the start bar, writes its
// screenshot, closes and keeps its memory.
#include "support/png_file.h"
#include "support/xvfb.h"
#include "lavfi_video.h"
#include "app/shell/usage.h"
#include "ui/png.h"

#include "vl_platform/child_process.h"
#include "vl_core/version.h"
#include "vl_platform/xvfb_server.h"
#include "support/stale_wm_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

namespace vorelle {
namespace {

// "--version" is answered on standard output before any window is made, so it needs no display.
TEST(Program, TellsItsVersion) {
  vl_platform::Command cmd{"env", {"-u", "DISPLAY", VORELLE_BIN, "--version"}};
  const auto done = vl_platform::run_to_completion(cmd);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->exit_code, 0u) << done->stderr_bytes;
  EXPECT_EQ(done->stdout_bytes, "Vorelle " + std::string(vl::kVersion) + "\n");
}

// "-h" and "--help" print the usage on standard output as "--version" does its version, with no
// display; the usage names what PATH may be, the options and every setting the README lists.
TEST(Program, PrintsItsUsage) {
  for (const char* flag : {"-h", "--help"}) {
    SCOPED_TRACE(flag);
    vl_platform::Command cmd{"env", {"-u", "DISPLAY", VORELLE_BIN, flag}};
    const auto done = vl_platform::run_to_completion(cmd);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->exit_code, 0u) << done->stderr_bytes;
    EXPECT_EQ(done->stdout_bytes, shell::usage_text());
    EXPECT_EQ(done->stderr_bytes, "");
  }
  const std::string usage(shell::usage_text());
  EXPECT_TRUE(usage.starts_with("Usage: vorelle [PATH]\n")) << usage;
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;  // a terminal's width
  for (const char* part : {".vorelle", ".mov", ".mp4", ".m4v", "--version", "-h, --help"})
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  // The names in the first column of the README's Settings table, each as a whole word.
  std::ifstream readme(std::filesystem::path(VL_SOURCE_DIR) / "README.md");
  std::vector<std::string> names;
  for (std::string line; std::getline(readme, line);) {
    if (!line.starts_with("| `")) continue;
    const std::string first = line.substr(0, line.find('|', 1));
    for (std::size_t at = first.find('`'); at != std::string::npos; at = first.find('`', at + 1)) {
      const std::size_t end = first.find('`', at + 1);
      if (end == std::string::npos) break;
      if (const std::string name = first.substr(at + 1, end - at - 1); name.starts_with("VL_")) names.push_back(name);
      at = end;
    }
  }
  EXPECT_GT(names.size(), 30u);
  for (const std::string& name : names) {
    const std::size_t at = usage.find(" " + name);
    const bool whole = at != std::string::npos && (usage[at + 1 + name.size()] == ' ' || usage[at + 1 + name.size()] == '\n');
    EXPECT_TRUE(whole) << name;
  }
  for (const char* name : {"NO_COLOR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) EXPECT_NE(usage.find(name), std::string::npos);
}

TEST(Program, StartsShowsTheStartBarAndClosesCleanly) {
  if (!testing::virtual_display()) GTEST_SKIP() << "no Xvfb";
  const auto dir = std::filesystem::path(VL_TEST_TMP) / "program";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto shot = dir / "start.png";
  vl_platform::Command cmd{"env",
                           {"XDG_CONFIG_HOME=" + (dir / "config").string(), "XDG_DATA_HOME=" + (dir / "data").string(),
                            "VL_SCREENSHOT=" + shot.string(), "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json",
                            VORELLE_BIN}};
  auto child = vl_platform::ChildProcess::spawn(cmd);
  ASSERT_TRUE(child);
  auto code = child->wait();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);

  auto image = testing::read_png_file(shot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1200u);
  // The bar window is 720 tall; its shape shows only the bar at its bottom edge.
  EXPECT_EQ(image->height, 720u);
  const std::size_t mid = ((720 - 41) * 1200 + 600) * 4;
  EXPECT_GT(image->pixels[mid + 3], 0);
  EXPECT_EQ(image->pixels[(100 * 1200 + 600) * 4 + 3], 0);
  EXPECT_EQ(image->pixels[(360 * 1200 + 600) * 4 + 3], 0);  // no alert in the middle

  // A first start writes prefs.json (the update check became due) and the widget memory.
  EXPECT_TRUE(std::filesystem::exists(dir / "config" / "vorelle" / "prefs.json"));
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "vorelle" / "widgets.ini"));
}

// A window manager that was killed leaves the root naming its check window, which is gone: the
// window system's start-up must not trip over it, and the root is left without the stale name.
TEST(Program, StartsOnADesktopWhoseWindowManagerExited) {
  vl_platform::XvfbServer server{"1400x900x24"};
  if (!server.ok()) GTEST_SKIP() << "no Xvfb";
  const auto dir = std::filesystem::path(VL_TEST_TMP) / "program-stale-wm";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(testing::leave_stale_wm_check(server.name()));
  vl_platform::Command cmd{"env",
                           {"DISPLAY=" + server.name(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                            "XDG_DATA_HOME=" + (dir / "data").string(), "VL_NO_TRAY=1",
                            "VL_SCREENSHOT=" + (dir / "start.png").string(),
                            "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json", VORELLE_BIN}};
  auto child = vl_platform::ChildProcess::spawn(cmd);
  ASSERT_TRUE(child);
  auto code = child->wait();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
  EXPECT_TRUE(std::filesystem::exists(dir / "start.png"));
  EXPECT_FALSE(testing::root_names_wm_check(server.name()));
}

// A path the program cannot open is refused in its alert, which the log repeats on standard
// error, and the start bar stays.
TEST(Program, SaysWhyItRefusesThePathItWasGiven) {
  if (!testing::virtual_display()) GTEST_SKIP() << "no Xvfb";
  const auto dir = std::filesystem::path(VL_TEST_TMP) / "program-refusals";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "some-folder");
  std::ofstream(dir / "notes.txt") << "notes";
  const struct {
    std::string name, arg, alert;
  } cases[] = {
      {"missing", "/nonexistent", "Could not open /nonexistent:\nI/O error at /nonexistent: No such file or directory"},
      // A package's name promises a package, but there is nothing at the path either.
      {"missing-package", "/nonexistent/missing.vorelle",
       "Could not open /nonexistent/missing.vorelle:\nI/O error at /nonexistent/missing.vorelle: No such file or "
       "directory"},
      {"notes", "notes.txt", "Could not open notes.txt:\nOnly projects and videos (MP4, MOV, M4V) can be opened here"},
      {"folder", "some-folder/", "Could not open some-folder/:\nnot a project package: some-folder/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const auto shot = dir / (c.name + ".png");
    vl_platform::Command cmd{"env",
                             {"-u", "VL_LOG", "XDG_CONFIG_HOME=" + (dir / "config").string(),
                              "XDG_DATA_HOME=" + (dir / "data").string(), "VL_SCREENSHOT=" + shot.string(),
                              "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json", VORELLE_BIN, c.arg}};
    cmd.working_dir = dir.string();
    auto run = vl_platform::run_to_completion(cmd);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->exit_code, 0u) << run->stderr_bytes;
    EXPECT_NE(run->stderr_bytes.find(c.alert), std::string::npos) << run->stderr_bytes;
    auto image = testing::read_png_file(shot);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 1200u);
    ASSERT_EQ(image->height, 720u);
    EXPECT_GT(image->pixels[(360 * 1200 + 600) * 4 + 3], 0) << "no alert in the middle of the window";
    EXPECT_GT(image->pixels[((720 - 41) * 1200 + 600) * 4 + 3], 0) << "no start bar";
  }
}

// A video given on the command line is imported while the opening screen shows; the screenshot
// waits for the editor on the new package.
TEST(ImportOnScreen, TheEditorShowsTheImportedVideo) {
  if (!testing::virtual_display()) GTEST_SKIP() << "no Xvfb";
  const auto dir = std::filesystem::path(VL_TEST_TMP) / "import-on-screen";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(vl_capture::testing::make_video(dir / "clip.mp4", {.size = "640x360", .seconds = 3}));
  const auto shot = dir / "editor.png";
  vl_platform::Command cmd{"env",
                           {"HOME=" + (dir / "home").string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
                            "XDG_DATA_HOME=" + (dir / "data").string(), "VL_SCREENSHOT=" + shot.string(),
                            "VL_RELEASE_MANIFEST_URL=http://127.0.0.1:9/latest.json", VORELLE_BIN, "clip.mp4"}};
  cmd.working_dir = dir.string();
  auto run = vl_platform::run_to_completion(cmd);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->exit_code, 0u) << run->stderr_bytes;
  const auto package = dir / "home" / "Vorelle Projects" / "clip.vorelle";
  EXPECT_TRUE(std::filesystem::exists(package / "recording" / "channel-1-display-0.m3u8"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "data" / "vorelle" / "Vorelle" / "data" / "Recordings"));
  auto image = testing::read_png_file(shot);
  ASSERT_TRUE(image);
  // The editor's window, not the start bar's: opaque from top to bottom in its middle column.
  EXPECT_GT(image->height, 600u);
  for (std::uint32_t y : {10u, image->height / 2, image->height - 10}) {
    EXPECT_EQ(image->pixels[(std::size_t(y) * image->width + image->width / 2) * 4 + 3], 255) << y;
  }
  // The test pattern's colours reach the preview: many distinct colours, not a blank canvas.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < image->pixels.size(); i += 4 * 7) {
    colours.insert(image->pixels[i] << 16 | image->pixels[i + 1] << 8 | image->pixels[i + 2]);
  }
  EXPECT_GT(colours.size(), 200u);
}

}  // namespace
}  // namespace vorelle
