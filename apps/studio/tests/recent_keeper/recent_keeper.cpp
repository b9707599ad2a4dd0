// A second program keeping a project, as another process of the program keeps a recording: it
// reads the preferences (XDG_CONFIG_HOME names them), says so by making the file `ready`, waits
// for the file `go`, then puts `project` first on the recent list and ends once it is written.

#include "app/base/prefs.h"
#include "ui/disk_writer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  vorelle::base::Prefs prefs = vorelle::base::prefs::load();
  std::ofstream(argv[2]) << "";
  while (!std::filesystem::exists(argv[3])) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  vorelle::base::prefs::remember_recent(prefs, argv[1]);
  vorelle::ui::disk_writer().finish();
  return 0;
}
