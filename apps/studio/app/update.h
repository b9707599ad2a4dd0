#pragma once
// The self-updater's process-wide pieces the shell uses now. The check itself comes later;
// spawn_check only counts its starts until then.

#include <atomic>
#include <cstdint>

namespace vorelle::update {

// Set by the installer thread; the frame update takes it with one exchange.
extern std::atomic<bool> QUIT_REQUESTED;

void spawn_check();
std::uint64_t checks_started();

}  // namespace vorelle::update
