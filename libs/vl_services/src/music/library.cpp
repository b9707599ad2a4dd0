/*
 * Keeps the favourite and recent tracks in one JSON file, with copies of the user's own favourite
 * files in a folder beside it. The editing methods go through change_fresh, which takes the lock,
 * reloads the file, edits that copy, saves it when needed and hands it back, so whatever list the
 * caller held before is replaced. load_unlocked and save_unlocked expect the lock to be held
 * already; the mutex is not recursive, so code running inside change_fresh must not call
 * Library::load or Library::save. favourite_keys turns a project file name into the ids that
 * lookups compare.
 */
#include "vl_services/music/library.h"

#include "vl_core/known_folders.h"
#include "vl_core/unicode.h"
#include "vl_project/single_name.h"
#include "vl_services/download/files.h"
#include "vl_services/music/credit.h"
#include "vl_session/assets/track_names.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

namespace vl_services::music {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLibraryName = "music-library.json";

// Held from the load of a change to its save, by every caller in the process.
std::mutex& library_mutex() {
  static std::mutex m;
  return m;
}

// Only '/' counts as a separator: "music/a.mp3" gives "a.mp3", and a name without a slash comes
// back whole. The result is a view into `path`.
std::string_view file_name_of(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A file that cannot be opened or fails midway gives nullopt; an empty file gives an empty string.
std::optional<std::string> read_whole(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) return std::nullopt;
  return text;
}

// No data folder, no file and malformed text all end as an empty library, so the result does not
// tell them apart. The caller must hold library_mutex.
Library load_unlocked() {
  const auto file = library_file();
  if (!file) return {};
  const auto text = read_whole(*file);
  if (!text) return {};
  return library_from_text(*text).value_or(Library{});
}

// The caller must hold library_mutex. Failures are not reported back.
void save_unlocked(const Library& library) {
  const auto file = library_file();
  if (!file) return;
  std::error_code ec;
  fs::create_directories(file->parent_path(), ec);
  // A file that does not read as a library loaded as empty: keep it aside once rather than
  // write over every favourite it may still hold.
  if (const auto old = read_whole(*file); old && !library_from_text(*old)) {
    // Appending gives "music-library.json.bak". The rename has to come before the write below,
    // which puts the new text under the old name.
    fs::path bak = *file;
    bak += ".bak";
    fs::rename(*file, bak, ec);
  }
  (void)download::write_via_part(*file, library_text(library));
}

// Runs `change` on a freshly loaded copy under the lock; saves when it says so; the caller's
// copy becomes the file's.
template <class F>
auto change_fresh(Library& caller, F&& change) {
  std::lock_guard lock(library_mutex());
  Library fresh = load_unlocked();
  // `change` returns a pair: the first part goes back to the caller, the second says whether the
  // file must be written.
  auto outcome = change(fresh);
  if (outcome.second) save_unlocked(fresh);
  // Done even when nothing was saved, so the caller also picks up edits made elsewhere since its
  // last load.
  caller = std::move(fresh);
  return std::move(outcome.first);
}

// An empty id matches nothing, even if a stored track has an empty id too.
bool has_favourite(const Library& l, std::string_view id) {
  return !id.empty() && std::any_of(l.favorites.begin(), l.favorites.end(), [&](const Track& t) { return t.id == id; });
}

// Takes the matching tracks out of the list, then deletes the files of those that were the user's
// own. Without a data folder the entries still go and no file is touched. `id` must not view into
// l.favorites, because the loop moves the tracks away while still comparing against it.
void remove_favourite_in(Library& l, std::string_view id) {
  std::vector<Track> kept, gone;
  for (Track& t : l.favorites) (t.id == id ? gone : kept).push_back(std::move(t));
  l.favorites = std::move(kept);
  const auto dir = favourites_dir();
  if (!dir) return;
  for (const Track& t : gone) {
    // The names come from the library file: only a plain name inside the folder is deleted.
    if (t.kind != TrackKind::Own || !vl_project::is_single_name(t.download)) continue;
    // Ignored: the copy may already be gone, and a track without a credit has no credit file.
    std::error_code ec;
    fs::remove(*dir / t.download, ec);
    fs::remove(*dir / credit_file_name(t.download), ec);
  }
}

// True when it inserted (the library must then be saved).
bool set_favourite_in(Library& l, const Track& track, bool on) {
  // The result is true after a removal as well as after an insertion. It is false when the track
  // is already in the wanted state, and change_fresh then skips the save.
  if (has_favourite(l, track.id)) {
    if (on) return false;
    remove_favourite_in(l, track.id);
    return true;
  }
  if (!on) return false;
  l.favorites.insert(l.favorites.begin(), track);
  return true;
}

// Returns a copy, which lets toggle_favourite pass found->id to remove_favourite_in while that
// function empties the list.
std::optional<Track> find_in(const Library& l, std::string_view path) {
  const auto [jamendo, file] = favourite_keys(path);
  for (const Track& t : l.favorites)
    if (t.id == jamendo || t.id == file) return t;
  return std::nullopt;
}

// Splits at the last dot: "a.b.mp3" gives "a.b" and "mp3". A name without a dot is given the
// extension "mp3".
std::pair<std::string, std::string> split_name(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {std::string(name), "mp3"};
  return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

// Reached when find_in has no match for `path`. A Jamendo track listed in `known` is added as it
// is, with no file copied; anything else is copied into the favourites folder and described from
// its credit or its name. `l` changes only on success, and toggle_favourite relies on that to
// decide whether to save.
vl::Result<std::string, std::string> keep_project_file(Library& l, const fs::path& folder, std::string_view path,
                                                       const std::vector<Track>& known) {
  const std::string file_name(file_name_of(path));
  const std::string jamendo = favourite_keys(path).first;
  // "jamendo_12.mp3" is looked up in `known` as "12". If it is not there, the file is kept below
  // like one of the user's own.
  if (!jamendo.empty()) {
    for (const Track& t : known) {
      if (t.kind != TrackKind::Jamendo || t.id != jamendo) continue;
      set_favourite_in(l, t, true);
      return t.name;
    }
  }
  const auto dir = favourites_dir();
  if (!dir) return vl::Err(std::string("Vorelle has no folder to keep favourites in"));
  const fs::path source = folder / file_name;
  std::error_code ec;
  if (!vl_project::is_single_name(file_name) || !fs::is_regular_file(source, ec))
    return vl::Err("\"" + file_name + "\" is not in this project any more");
  fs::create_directories(*dir, ec);
  if (ec) return vl::Err(ec.message());
  const auto [stem, ext] = split_name(file_name);
  const std::string copy = download::unique_file_name(*dir, stem, ext);
  fs::copy_file(source, *dir / copy, ec);
  if (ec) return vl::Err("Could not keep the track: " + ec.message());
  Track t;
  // The id holds the name in the project, which favourite_keys rebuilds on later lookups.
  // `download` holds the name of the copy, which may differ when the folder already had a file of
  // that name.
  t.id = "file:" + file_name;
  t.download = copy;
  t.kind = TrackKind::Own;
  if (auto credit = read_credit(folder, file_name)) {
    (void)download::write_via_part(*dir / credit_file_name(copy), Credit::serialize(*credit));
    t.name = credit->title;
    t.artist = credit->artist;
    t.license_url = credit->license_url;
    t.share_url = credit->url;
  } else {
    t.name = vl_session::assets::track_title_of_file(path);
    t.artist = "Your track";
  }
  l.favorites.insert(l.favorites.begin(), t);
  return t.name;
}

}  // namespace

std::optional<fs::path> library_file() {
  auto data = vl::app_data_dir();
  if (!data) return std::nullopt;
  return *data / kLibraryName;
}

std::optional<fs::path> favourites_dir() {
  auto data = vl::app_data_dir();
  if (!data) return std::nullopt;
  return *data / "music-favorites";
}

// A file that does not exist yet gives nullopt, just like an unknown data folder.
std::optional<fs::file_time_type> library_modified() {
  const auto file = library_file();
  if (!file) return std::nullopt;
  std::error_code ec;
  const auto t = fs::last_write_time(*file, ec);
  if (ec) return std::nullopt;
  return t;
}

// Track::serialize writes each key along with its list, so only the braces, the comma and the
// indentation are added here.
std::string library_text(const Library& library) {
  std::string out = "{\n  ";
  Track::serialize(out, "favorites", library.favorites, 1);
  out += ",\n  ";
  Track::serialize(out, "recent", library.recent, 1);
  out += "\n}";
  return out;
}

// A missing list stays empty and unknown keys are skipped, but malformed JSON or text after the
// closing brace rejects the whole file. On nullopt load_unlocked starts empty and save_unlocked
// sets the old file aside.
std::optional<Library> library_from_text(std::string_view text) {
  vl_json::TextReader rd(text);
  if (rd.peek_after_whitespace() != '{' || !rd.enter()) return std::nullopt;
  rd.eat();
  Library l;
  bool first = true;
  for (;;) {
    auto more = rd.has_next_key(first);
    // Two separate answers: an empty `more` is a parse error, while a false value inside it is the
    // normal end of the object.
    if (!more) return std::nullopt;
    if (!*more) break;
    auto key = rd.parse_string();
    if (!key || !rd.parse_object_colon()) return std::nullopt;
    if (*key == "favorites" || *key == "recent") {
      auto list = tracks_from_text(rd);
      if (!list) return std::nullopt;
      (*key == "favorites" ? l.favorites : l.recent) = std::move(*list);
    } else if (!rd.skip_value()) {
      return std::nullopt;
    }
  }
  rd.leave();
  if (!rd.end_map() || !rd.end()) return std::nullopt;
  return l;
}

Library Library::load() {
  std::lock_guard lock(library_mutex());
  return load_unlocked();
}

// Writes the caller's copy as it stands, without reloading, so it replaces changes saved by others
// since that copy was loaded.
void Library::save(const Library& library) {
  std::lock_guard lock(library_mutex());
  save_unlocked(library);
}

std::optional<Track> Library::find(std::string_view path) const { return find_in(*this, path); }

void Library::set_favourite(const Track& track, bool on) {
  change_fresh(*this, [&](Library& l) { return std::pair{0, set_favourite_in(l, track, on)}; });
}

// The current state is read from the fresh copy under the lock, so the flip follows the file and
// not the caller's older list.
void Library::flip_favourite(const Track& track) {
  change_fresh(*this, [&](Library& l) { return std::pair{0, set_favourite_in(l, track, !has_favourite(l, track.id))}; });
}

// Gives the track's name, or a message for the user. Asking for the state the track is already in
// succeeds without a save.
vl::Result<std::string, std::string> Library::toggle_favourite(const fs::path& folder, std::string_view path,
                                                               const std::vector<Track>& known, bool on) {
  return change_fresh(*this, [&](Library& l) -> std::pair<vl::Result<std::string, std::string>, bool> {
    if (auto found = find_in(l, path)) {
      if (!on) remove_favourite_in(l, found->id);
      return {found->name, !on};
    }
    if (!on) return {vl_session::assets::track_title_of_file(path), false};
    auto kept = keep_project_file(l, folder, path, known);
    // Has to be read before `kept` is moved from on the next line.
    const bool changed = bool(kept);
    return {std::move(kept), changed};
  });
}

void Library::add_recent(const Track& track) {
  change_fresh(*this, [&](Library& l) {
    // A track already listed moves to the front: adding c to a, b, c leaves c, a, b. Beyond
    // kRecentCap the oldest entries fall off the end.
    std::erase_if(l.recent, [&](const Track& t) { return t.id == track.id; });
    l.recent.insert(l.recent.begin(), track);
    if (l.recent.size() > kRecentCap) l.recent.resize(kRecentCap);
    return std::pair{0, true};
  });
}

void remove_favourite_file(Library& library, std::string_view id) {
  change_fresh(library, [&](Library& l) {
    remove_favourite_in(l, id);
    return std::pair{0, true};
  });
}

// "x/jamendo_12.mp3" gives "12" and "file:jamendo_12.mp3"; for other names the first part is
// empty. The size test keeps the length passed to substr from wrapping below zero.
std::pair<std::string, std::string> favourite_keys(std::string_view path) {
  const std::string_view name = file_name_of(path);
  constexpr std::string_view prefix = "jamendo_", suffix = ".mp3";
  std::string jamendo;
  if (name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix))
    jamendo = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return {jamendo, "file:" + std::string(name)};
}

// The name a track's file has in a project. An Own track whose id is not a plain file name gives
// an empty string, which callers have to expect.
std::string track_file_name(const Track& track) {
  switch (track.kind) {
    case TrackKind::Library:
      return track.download;
    case TrackKind::Own: {
      std::string_view name = track.id;
      while (name.starts_with("file:")) name.remove_prefix(5);
      // The id comes from the library file: only a plain name may be joined to a folder.
      return vl_project::is_single_name(name) ? std::string(name) : std::string();
    }
    default:
      return "jamendo_" + download::safe_file_stem(track.id) + ".mp3";
  }
}

// Library tracks are compared by the id derived from each path, the others by bare file name.
bool same_file(const Track& track, std::string_view path) {
  if (track.kind == TrackKind::Library)
    return vl_session::assets::track_id_of_file(path) == vl_session::assets::track_id_of_file(track.download);
  return file_name_of(path) == track_file_name(track);
}

Track library_track(std::string_view name) {
  Track t;
  t.id = "library:" + vl_session::assets::track_id_of_file(name);
  t.name = vl_session::assets::track_title_of_file(name);
  const auto slash = name.find('/');
  if (slash == std::string_view::npos) {
    t.artist = "Library";
  } else {
    const std::string_view folder = name.substr(0, slash);
    const std::string_view first = vl::unicode::take_scalars(folder, 1);
    // "ambient/rain.mp3" gets the artist "Ambient". The rest is cut by the byte length of the
    // original first letter, since its capital may take a different number of bytes.
    t.artist = vl::unicode::to_upper(first) + std::string(folder.substr(first.size()));
  }
  t.download = std::string(name);
  t.kind = TrackKind::Library;
  return t;
}

}  // namespace vl_services::music
