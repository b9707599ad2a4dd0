// vl-package: prints a package file, or what the program reads from a package folder, back in
// the form the program writes it; resaves a package of any supported version as version 4;
// with --json, any JSON text through the parser and printer.
//
//   vl-package PATH/project.json      the file as the program would write it
//   vl-package PATH/Name.vorelle      the opened package: project, description, markers, data
//                                     entries and recording, each under "== <file>"
//   vl-package OTHER-FOLDER           each JSON file of the folder, under "== relative/path"
//   vl-package --resave PACKAGE       opens the package and saves it in place (with the backup)
//   vl-package --preview PACKAGE      renders the package's QuickLook/Preview.png through an
//                                     editing session
//   vl-package --json FILE            the text printed back, or its failure text (exit 1)
//   vl-package --preset FOLDER        the preset's description as the agent host reads it, or the
//                                     failure text (exit 1)

#include "vl_image/decode.h"
#include "vl_json/print.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/package.h"
#include "vl_project/package_save.h"
#include "vl_project/single_name.h"
#include "vl_services/preset.h"
#include "vl_session/preview_picture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vl_project::PackageFile;

namespace {

// Which date marks a file carries follows from where it lies in its package.
PackageFile file_kind(const fs::path& file) {
  const std::string name = file.filename().string();
  const std::string parent = file.parent_path().filename().string();
  if (name == "project.json") return PackageFile::Project;
  if (parent == "transcripts") return PackageFile::Transcript;
  if (name == "meta.json" && file.parent_path().extension() != ".vorellepreset") return PackageFile::PackageMeta;
  return PackageFile::Plain;
}

void print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (isatty(STDOUT_FILENO)) std::fputc('\n', stdout);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

vl::Result<std::string, vl_project::Error> package_file(const fs::path& file) {
  auto bytes = vl_project::read_file(file);
  if (!bytes) return vl::Err(std::move(bytes).error());
  auto envelope = vl_project::read_envelope(*bytes);
  if (!envelope) return vl::Err(vl_project::Error::json_in(file, std::move(envelope).error()));
  return vl_project::package_file_bytes(std::move(envelope->json), file_kind(file));
}

int print_json(const fs::path& file) {
  auto bytes = vl_project::read_file(file);
  if (!bytes) return fail(bytes.error().fmt());
  auto value = vl_json::parse(*bytes);
  if (!value) return fail(value.error().text());
  print(vl_json::print_pretty(*value));
  return 0;
}

// Each JSON file of a folder that is no package (a preset, say); recording folders are skipped.
int print_folder(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_directory() && it->path().filename() == "recording") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  }
  if (ec) return fail(vl_project::Error::io_at(folder, ec).fmt());
  std::sort(files.begin(), files.end());
  int status = 0;
  for (const fs::path& file : files) {
    std::cout << "== " << fs::relative(file, folder).string() << "\n" << std::flush;
    auto text = package_file(file);
    if (!text) {
      status = fail(text.error().fmt());
      continue;
    }
    std::fwrite(text->data(), 1, text->size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  return status;
}

void print_section(const std::string& title, const std::string& text) {
  std::cout << "== " << title << "\n" << text << "\n" << std::flush;
}

std::string recording_summary(const vl_recording::RecordingMetadata& metadata) {
  std::string text = "recorders:";
  for (const auto& recorder : metadata.recorders) text += " " + recorder.type;
  text += "\nsessions: " + std::to_string(metadata.sessions.size());
  text += "\nstate: " + metadata.state.value_or("(none)");
  return text;
}

// What the open read, each part as the save would write it.
int print_package(const fs::path& folder) {
  auto package = vl_project::open_package(folder);
  if (!package) return fail(package.error().fmt());
  const vl_project::Project& project = package->project;
  print_section(std::string("project.json") + (package->stored_current ? "" : " (stored as version 3)"),
                vl_project::package_file_bytes(vl_json::write_record(project), PackageFile::Project));
  print_section("meta.json",
                vl_project::package_file_bytes(vl_json::write_record(package->meta), PackageFile::PackageMeta));
  print_section("recording-markers.json", *vl_project::list_envelope_text(package->markers));
  for (const auto& entry : project.data) {
    const bool file = vl_project::is_single_name(entry.key);
    print_section("data/" + entry.key + (file ? "" : " (kept only inside project.json)"),
                  *vl_project::value_envelope_text(entry.value));
  }
  print_section("recording/metadata.json", package->recording ? recording_summary(*package->recording) : "(none)");
  return 0;
}

int resave(const fs::path& folder) {
  auto package = vl_project::open_package(folder);
  if (!package) return fail(package.error().fmt());
  if (auto saved = vl_project::save_project(*package); !saved) return fail(saved.error().fmt());
  std::cout << "saved " << folder.string() << " as version " << package->project.version << "\n";
  return 0;
}

int preview(const fs::path& folder) {
  if (auto written = vl_session::preview::write_preview(folder); !written) return fail(written.error().text());
  const fs::path picture = vl_project::preview_image_path(folder);
  auto bytes = vl_project::read_file(picture);
  if (!bytes) return fail(bytes.error().fmt());
  auto image = vl_image::decode_image_rgba(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!image) return fail(image.error().to_string());
  std::cout << "wrote " << picture.string() << " (" << image->width << "x" << image->height << ")\n";
  return 0;
}

int print_preset(const fs::path& folder) {
  auto preset = vl_services::preset::read_preset(folder);
  if (!preset) return fail(preset.error().fmt());
  print(vl_project::preset::description_text(preset->description));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--json") return print_json(args[1]);
  if (args.size() == 2 && args[0] == "--resave") return resave(args[1]);
  if (args.size() == 2 && args[0] == "--preview") return preview(args[1]);
  if (args.size() == 2 && args[0] == "--preset") return print_preset(args[1]);
  if (args.size() != 1 || args[0].starts_with("-")) {
    std::fprintf(stderr,
                 "usage: vl-package FILE | FOLDER\n       vl-package --resave PACKAGE-FOLDER\n"
                 "       vl-package --preview PACKAGE-FOLDER\n       vl-package --json FILE\n"
                 "       vl-package --preset PRESET-FOLDER\n");
    return 2;
  }
  const fs::path path = args[0];
  if (vl_project::is_project_package(path)) return print_package(path);
  if (fs::is_directory(path)) return print_folder(path);
  auto text = package_file(path);
  if (!text) return fail(text.error().fmt());
  print(*text);
  return 0;
}
