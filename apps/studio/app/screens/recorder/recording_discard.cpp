/*
 * Cancels a recorder, then removes its folder, on a detached thread once the folder's turn comes.
 */
#include "app/screens/recorder/recording_discard.h"

#include "app/screens/recorder/folder_turn.h"

#include <system_error>
#include <thread>

namespace vorelle::recorder {

void discard_recording(vl_capture::Recorder recorder, const std::filesystem::path& folder) {
  // The capture queues the turn on the caller's thread, before returning, so a later start cannot
  // get ahead.
  std::thread([recorder = std::move(recorder), folder, turn = FolderTurn::queue(folder)]() mutable {
    turn.wait();
    vl_capture::Recorder::cancel(std::move(recorder));
    std::error_code ignored;  // what cannot be removed stays
    std::filesystem::remove_all(folder, ignored);
  }).detach();
}

}  // namespace vorelle::recorder
