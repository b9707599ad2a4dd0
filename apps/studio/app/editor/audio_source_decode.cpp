// Voice-over takes and music files decoded for the playback engine's source list: each source
// once per load generation, on a worker of its own, handed to the engine on the interface
// thread when it is done. A source that cannot be decoded is not asked for again in that
// generation.
#include "app/editor/audio_sources.h"

#include "app/editor/editor.h"
#include "vl_media/audio/read_audio.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

namespace vorelle::editor {

struct AudioSourceDecode {
  struct Done {
    std::mutex mutex;
    std::vector<std::pair<std::string, editor::DecodedSource>> sources;
    int running = 0;
  };
  // A worker says it is finished as its last step, so joining it then does not wait.
  struct Worker {
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
    std::jthread thread;
  };
  std::uint64_t generation = 0;
  std::set<std::string> asked;
  std::shared_ptr<Done> done = std::make_shared<Done>();
  // Finished workers are reaped on the next call; the editor joins the rest when it goes.
  std::vector<Worker> workers;
};

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint16_t kChannels = 2;

}  // namespace

const editor::DecodedSource* Editor::audio_source(const std::string& key, const std::filesystem::path& file,
                                                 double boost_db) {
  if (!audio_source_decode) audio_source_decode = std::make_shared<AudioSourceDecode>();
  AudioSourceDecode& d = *audio_source_decode;
  std::erase_if(d.workers, [](const AudioSourceDecode::Worker& w) { return w.finished->load(); });
  if (const auto* s = playback.decoded_source(key)) return s;
  if (d.generation != playback.load_generation()) {
    // A new load: what was decoded for the old one is dropped with its requests.
    d.generation = playback.load_generation();
    d.asked.clear();
    d.done = std::make_shared<AudioSourceDecode::Done>();
  }
  {
    std::lock_guard lock(d.done->mutex);
    for (auto& [k, s] : d.done->sources) playback.add_decoded_source(std::move(k), std::move(s));
    d.done->sources.clear();
  }
  if (const auto* s = playback.decoded_source(key)) return s;
  if (!d.asked.insert(key).second) return nullptr;
  {
    std::lock_guard lock(d.done->mutex);
    ++d.done->running;
  }
  std::optional<std::string> filter;
  if (boost_db > 0) {
    char text[48];
    std::snprintf(text, sizeof text, "volume=%.1fdB", boost_db);
    filter = text;
  }
  AudioSourceDecode::Worker& worker = d.workers.emplace_back();
  worker.thread = std::jthread([done = d.done, finished = worker.finished, key, file, filter] {
    auto buffer = vl_media::audio::read_audio(file, kRate, kChannels, filter);
    {
      std::lock_guard lock(done->mutex);
      --done->running;
      if (buffer)
        done->sources.emplace_back(key, editor::DecodedSource{buffer->samples, buffer->sample_rate, buffer->channels});
    }
    finished->store(true);
  });
  return nullptr;
}

std::size_t audio_decode_workers(const Editor& ed) {
  return ed.audio_source_decode ? ed.audio_source_decode->workers.size() : 0;
}

bool Editor::audio_sources_pending() const {
  if (!audio_source_decode) return false;
  auto& done = *audio_source_decode->done;
  std::lock_guard lock(done.mutex);
  return done.running > 0 || !done.sources.empty();
}

}  // namespace vorelle::editor
