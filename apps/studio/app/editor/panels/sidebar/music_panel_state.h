#pragma once
// What the music section keeps between frames: the search, the cover downloads, the one music
// job (a track download or a link import) and the library's lists. Only the interface thread
// touches it; workers reach it through their channels.

#include "app/jobs/channel.h"
#include "vl_core/channel.h"
#include "vl_services/download/files.h"
#include "vl_services/music/search_reply.h"
#include "vl_services/music/track.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace vorelle::sidebar {

using vl_services::music::Track;
using SearchMsg = std::variant<vl_services::music::SearchReply<Track>, std::string>;
using CoverMsg = std::pair<std::string, std::filesystem::path>;  // track id, cover file
struct JobFile {
  std::string name;  // the file the job put into the assets folder
};
using JobMsg = std::variant<JobFile, std::string>;  // or why it failed

enum class MusicSource : std::uint8_t { Library, Jamendo, Favorites, Recent, Link };

// Which music job runs: none exactly when no job channel is held.
struct LinkImport {
  friend bool operator==(const LinkImport&, const LinkImport&) = default;
};
using JobMarker = std::variant<std::monostate, LinkImport, std::string>;  // or the track id

struct CoverJob {
  vl::Receiver<CoverMsg> receiver;
  std::vector<std::string> ids;  // under way in this job, until it sends them or ends
};

struct MusicPanelState {
  MusicSource source = MusicSource::Library;
  std::string query;
  bool instrumental = false;
  bool noncommercial = false;

  std::optional<vl::Receiver<SearchMsg>> search;
  std::uint32_t search_page = 1;
  std::uint32_t loaded_page = 0;
  std::uint32_t total_pages = 0;
  std::vector<Track> results;
  std::optional<std::string> notice;

  std::unordered_map<std::string, std::filesystem::path> covers;
  std::vector<CoverJob> cover_jobs;
  std::unordered_set<std::string> covers_under_way;

  std::optional<vl::Receiver<JobMsg>> job;
  JobMarker job_marker;
  std::optional<Track> downloading;
  vl_services::download::SharedProgress progress = std::make_shared<vl_services::download::ProgressCell>(-1.0f);
  std::string link_text;
  std::optional<std::string> link_error;

  std::vector<Track> favorites;
  std::vector<Track> recent;
  // The library file's stamp the lists were read with; unset before the first read, and
  // "no file" (an empty inner value) is a stamp of its own.
  std::optional<std::optional<std::filesystem::file_time_type>> library_stamp;
};

}  // namespace vorelle::sidebar
