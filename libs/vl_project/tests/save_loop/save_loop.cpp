// Saves the package named on the command line over and over until it is killed: save k names
// the project "Save k" and is announced on stdout as "k\n" just before it starts.

#include "vl_project/package.h"
#include "vl_project/package_save.h"

#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  auto package = vl_project::open_package(argv[1]);
  if (!package) return 3;
  for (unsigned k = 1;; ++k) {
    package->project.name = "Save " + std::to_string(k);
    const std::string line = std::to_string(k) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
    if (!vl_project::save_project(*package)) return 5;
  }
}
