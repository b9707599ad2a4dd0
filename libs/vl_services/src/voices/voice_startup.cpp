#include "vl_services/voice_startup.h"

#include "file_text.h"
#include "vl_json/text_reader.h"
#include "vl_services/my_voice.h"
#include "vl_services/studio_reading.h"
#include "vl_services/studio_voice.h"
#include "vl_tts/voices.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace vl_services::voices {
namespace {


std::atomic<bool> catalog_ran = false;
std::atomic<bool> list_ran = false;

struct Starter {
  std::mutex mutex;
  WorkerStarter start;
};

Starter& starter() {
  static Starter s;
  return s;
}

// The one JSON value a small file holds; none when it is missing or does not parse.
std::optional<vl_json::Value> file_value(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  auto text = file_text(*path);
  if (!text) return std::nullopt;
  auto value = vl_json::parse(*text);
  if (!value) return std::nullopt;
  return std::move(*value);
}

}  // namespace

void start_worker(std::function<void()> work) {
  WorkerStarter start;
  {
    Starter& s = starter();
    std::lock_guard lock(s.mutex);
    start = s.start;
  }
  if (start) start(std::move(work));
  else std::thread(std::move(work)).detach();
}

void start_workers_with(WorkerStarter start) {
  Starter& s = starter();
  std::lock_guard lock(s.mutex);
  s.start = std::move(start);
}

void rearm_startups() {
  catalog_ran = false;
  list_ran = false;
}

void lazy_catalog() {
  if (catalog_ran.exchange(true)) return;
  // A broken or incomplete file leaves the voice list as it was.
  if (auto doc = file_value(narration::catalog_paths())) vl_tts::voices::load_catalog(*doc);
  narration::spawn_catalog_refresh();
}

void lazy_list() {
  if (list_ran.exchange(true)) return;
  if (auto doc = file_value(my_voice::StudioVoice::path()); doc && doc->is_object())
    if (const vl_json::Value* name = doc->find("name"); name && name->is_string())
      vl_tts::voices::set_elevenlabs_my_voice(std::string(name->as_string()));
  start_worker(my_voice::studio_status);
}

}  // namespace vl_services::voices
