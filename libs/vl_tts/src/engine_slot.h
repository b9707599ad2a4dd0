#pragma once
// The process-wide cache of one loaded engine: the engine of the folder asked for last, loaded
// under the lock so that a second caller for the same folder waits and then shares it. A failed
// load leaves the slot as it was; a replaced engine lives on while callers still hold it.

#include <filesystem>
#include <memory>
#include <mutex>

#include "vl_core/result.h"
#include "vl_tts/error.h"

namespace vl_tts {

template <class Engine>
class EngineSlot {
 public:
  vl::Result<std::shared_ptr<Engine>, Error> get(const std::filesystem::path& dir) {
    std::lock_guard guard(lock_);
    if (engine_ && engine_->dir() == dir) return engine_;
    auto loaded = Engine::load(dir);
    if (!loaded) return vl::Err(loaded.error());
    engine_ = *loaded;
    return engine_;
  }

 private:
  std::mutex lock_;
  std::shared_ptr<Engine> engine_;
};

}  // namespace vl_tts
