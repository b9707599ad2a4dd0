// Saves prefs.json at the path on the command line over and over until it is killed: save k
// makes "/p/Save k.vorelle" the most recent project and is announced on stdout as "k\n" just
// before it starts.

#include "app/base/prefs.h"

#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  vorelle::base::Prefs prefs = vorelle::base::default_prefs();
  for (unsigned k = 1;; ++k) {
    prefs.recent = {"/p/Save " + std::to_string(k) + ".vorelle"};
    const std::string line = std::to_string(k) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 4;
    vorelle::base::prefs::save_to(prefs, argv[1]);
  }
}
