/*
 * Counts the update checks asked for, in an atomic that can be read from other threads.
 */
#include "app/update.h"

#include "vl_core/log.h"

namespace vorelle::update {

std::atomic<bool> QUIT_REQUESTED{false};

namespace {
std::atomic<std::uint64_t> started{0};
}

void spawn_check() {
  ++started;
  vl::log::info("vorelle::update", "update check due");
}

std::uint64_t checks_started() { return started.load(); }

}  // namespace vorelle::update
