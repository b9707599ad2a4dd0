// vl-new-project RECORDING PROJECTS_DIR
//
// Makes a project package in PROJECTS_DIR from the finished recording folder RECORDING (which
// is moved into it), named after the folder, with automatic zooms, and prints the package's path.
#include <cstdio>
#include <filesystem>

#include "vl_session/create/new_project.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vl-new-project RECORDING PROJECTS_DIR\n");
    return 2;
  }
  const std::filesystem::path recording = argv[1];
  vl_session::create::NewProjectOptions options;
  options.name = recording.filename().string();
  options.projects_dir = argv[2];
  options.auto_zoom = true;
  auto made = vl_session::create::new_project_from_recording(recording, std::move(options));
  if (!made) {
    std::fprintf(stderr, "vl-new-project: %s\n", made.error().text().c_str());
    return 1;
  }
  std::printf("%s\n", made->folder.c_str());
  return 0;
}
