#pragma once
// The music library: favourite and recent tracks kept across projects in music-library.json in
// the data folder, with copies of the user's own favourite files in "music-favorites" beside it.
//
// Every change takes one process-wide lock, loads the file afresh, changes that copy, saves it
// and hands it back to the caller: the interface and the agent's host each hold a copy, and
// neither may save over the other's change.

#include "vl_core/result.h"
#include "vl_services/music/track.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl_services::music {

struct Library {
  std::vector<Track> favorites;  // newest first
  std::vector<Track> recent;     // newest first, at most kRecentCap

  static constexpr std::size_t kRecentCap = 30;

  // Empty when there is no data folder or the file is missing or unreadable.
  static Library load();
  // Writes the whole file through "music-library.part"; failures are dropped.
  static void save(const Library& library);

  // The first favourite whose id is the Jamendo key or the file key of the path's file name.
  std::optional<Track> find(std::string_view path) const;
  void set_favourite(const Track& track, bool on);
  void flip_favourite(const Track& track);
  // Favourites (or not) the project file `path` of `folder`: the track's display name, or a message.
  vl::Result<std::string, std::string> toggle_favourite(const std::filesystem::path& folder, std::string_view path,
                                                        const std::vector<Track>& known, bool on);
  // Puts the track first in the recent list (one entry per id, at most kRecentCap) and saves.
  void add_recent(const Track& track);
  friend bool operator==(const Library&, const Library&) = default;
};

// The text of music-library.json for `library`.
std::string library_text(const Library& library);
// The library from that text; none when it is not one.
std::optional<Library> library_from_text(std::string_view text);

std::optional<std::filesystem::path> library_file();
std::optional<std::filesystem::path> favourites_dir();
// The last-write time of the library file; none before the first save. Only equality counts.
std::optional<std::filesystem::file_time_type> library_modified();

// Drops every favourite with `id`, deletes the copies (and their credits) of the own ones, saves.
void remove_favourite_file(Library& library, std::string_view id);

// The Jamendo key ("12345" of "jamendo_12345.mp3", else empty) and the file key ("file:NAME").
std::pair<std::string, std::string> favourite_keys(std::string_view path);
// The track's file name in a project; empty for an own track whose id is not a plain name.
std::string track_file_name(const Track& track);
bool same_file(const Track& track, std::string_view path);
// The track of a built-in background-audio file, by its catalogue name.
Track library_track(std::string_view catalogue_name);

}  // namespace vl_services::music
