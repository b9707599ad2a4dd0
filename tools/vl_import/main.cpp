// vl-import [--recordings DIR] [--projects DIR] VIDEO|LINK
// vl-import --append PACKAGE VIDEO|PACKAGE
//
// Converts the video file, or the Loom video the link names, into a new recording and makes a
// project package of it, as opening it in the program does; prints the package's folder. The
// folders default to the program's own. With --append, adds the video or the other project to
// the end of the package and saves it, as dropping it on the open project does, then prints the
// package's folder. On failure prints why on standard error, status 1.
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "vl_import/import_places.h"
#include "vl_import/loom_import.h"
#include "vl_import/package_append.h"
#include "vl_import/video_import.h"
#include "vl_session/preview_picture.h"

namespace {

constexpr const char* kUsage =
    "usage: vl-import [--recordings DIR] [--projects DIR] VIDEO|LINK\n"
    "       vl-import --append PACKAGE VIDEO|PACKAGE\n";

int append(const std::filesystem::path& package, const std::filesystem::path& item) {
  vl_import::OpenProgress progress;
  auto added = vl_import::add_to_project(package, item, progress, 0);
  if (!added) {
    std::fprintf(stderr, "vl-import: %s\n", added.error().text().c_str());
    return 1;
  }
  std::printf("%s\n", package.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vl_import;
  if (argc == 4 && std::string_view(argv[1]) == "--append") return append(argv[2], argv[3]);
  ImportPlaces places = default_import_places();
  std::optional<std::string> source;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--recordings" || arg == "--projects") && i + 1 < argc) {
      (arg == "--recordings" ? places.recordings : places.projects) = argv[++i];
    } else if (!arg.starts_with("--") && !source) {
      source = std::string(arg);
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (!source) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  OpenProgress progress;
  const auto link = loom_link(*source);
  auto made = link ? import_loom_link(*link, progress, places) : import_video_file(*source, progress, places);
  // The new package's preview picture is written on a thread of its own: let it finish.
  vl_session::preview::wait_for_pending_writes(std::chrono::seconds(60));
  if (!made) {
    std::fprintf(stderr, "vl-import: %s\n", made.error().text().c_str());
    return 1;
  }
  std::printf("%s\n", made->c_str());
  return 0;
}
