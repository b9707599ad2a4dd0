// vl-package: prints a package file, or every package file of a package folder, back in the
// form the program writes it; with --json, any JSON text through the parser and printer.
//
//   vl-package PATH/project.json      the file as the program would write it
//   vl-package PATH/Name.vorelle      each JSON file of the package, under "== relative/path"
//   vl-package --json FILE            the text printed back, or its failure text (exit 1)

#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/json/print.h"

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
  auto value = vl_project::json::parse(*bytes);
  if (!value) return fail(value.error().text());
  print(vl_project::json::print_pretty(*value));
  return 0;
}

// The package's own JSON files; the recording folder inside holds the recorder's plain files.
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

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--json") return print_json(args[1]);
  if (args.size() != 1 || args[0].starts_with("-")) {
    std::fprintf(stderr, "usage: vl-package FILE | PACKAGE-FOLDER\n       vl-package --json FILE\n");
    return 2;
  }
  const fs::path path = args[0];
  if (fs::is_directory(path)) return print_folder(path);
  auto text = package_file(path);
  if (!text) return fail(text.error().fmt());
  print(*text);
  return 0;
}
