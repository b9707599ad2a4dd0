#pragma once
// At the program's start, what a program of this user left when it was killed (by the system
// short of memory, a crash, a power cut): each recording it left without its project is mended
// and made the project a Finish would make, and the partial files of its exports are removed.
// It runs on the disk writer (the recording folders are read, mended and moved); the frame that
// sees its end puts the projects first on the recent cards and tells what was kept.

#include "ui/disk_writer.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::shell {

struct KeptAtStart {
  std::vector<std::filesystem::path> packages;  // the projects made, the newest last
  std::vector<std::string> notices;             // one sentence for each recording
};

// "A recording cut short at 0:06 was kept: Display 2027-01-01 101523", its kept time to the
// nearest second.
std::string kept_at_start_notice(const std::string& name, double kept_ms);
// "A recording cut short was kept in the folder <folder>, but its project could not be made: <why>".
std::string unmade_at_start_notice(const std::filesystem::path& folder, const std::string& why);

// The work itself. A recording left during its finish has given back its reserve: it is taken
// only where no program holds `recording_lock` (recording_lock.h), as one being finished would.
KeptAtStart keep_left_work(const std::filesystem::path& recordings, const std::filesystem::path& projects_dir,
                           const std::vector<std::filesystem::path>& export_folders,
                           const std::filesystem::path& recording_lock);

// The work handed to the disk writer; its outcome is read once the handle has ended.
class KeepAtStart {
 public:
  // For this user's recordings and projects folders; the exports' folders are the projects
  // folder and VL_EXPORT_OUT's.
  void start();
  // The outcome, handed out once, in the frame that sees the work end.
  std::optional<KeptAtStart> take();

 private:
  struct Outcome {
    std::mutex mutex;
    KeptAtStart kept;
  };
  std::optional<ui::DiskWriter::Handle> handle_;
  std::shared_ptr<Outcome> outcome_;
};

}  // namespace vorelle::shell
