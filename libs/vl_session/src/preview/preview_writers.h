#pragma once
// The preview writers' threads, kept by the library until they have ended (see spawn_preview
// and wait_for_pending_writes in vl_session/preview_picture.h).

#include <atomic>
#include <memory>
#include <thread>

namespace vl_session::preview {

// Keeps a writer's thread until it has ended; `done` is set as the last thing it does. Writers
// that are done are joined here and by wait_for_pending_writes.
void keep_writer(std::thread writer, std::shared_ptr<std::atomic<bool>> done);

// Whether give_up_pending_writes was called.
bool writes_given_up();

}  // namespace vl_session::preview
