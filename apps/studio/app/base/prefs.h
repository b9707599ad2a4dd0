#pragma once
// The user's preferences (prefs.json in the per-user configuration folder): appearance,
// recently opened projects, the automatic update check and when it last ran.

#include "vl_core/result.h"
#include "vl_json/enum_codec.h"
#include "vl_json/record.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorelle::base {

enum class Appearance : std::uint8_t { Vorelle, VorelleLight, System, Light, Dark, OsakaJade, Count };

struct Prefs {
  std::vector<std::filesystem::path> recent;  // most recent first, at most kMaxRecent
  Appearance appearance = Appearance::Vorelle;
  bool check_updates = true;
  std::optional<std::uint64_t> last_update_check;  // seconds since 1970-01-01 UTC

  // Not stored: the file on disk failed to read, so it is kept as it is (the user may still
  // mend it) until the user changes a preference.
  bool hold_damaged_file = false;

  friend bool operator==(const Prefs&, const Prefs&) = default;
};

inline constexpr std::size_t kMaxRecent = 12;

vl::Result<Appearance, vl_json::Error> appearance_from_name(std::string_view name);

// The strict reader: any bad member rejects the text.
vl::Result<Prefs, vl_json::Error> parse_prefs(std::string_view text);
// The defaults ({"recent": []}).
Prefs default_prefs();
// The file's text, pretty-printed, two spaces, no final line break.
std::string prefs_text(const Prefs& prefs);

namespace prefs {

// <XDG_CONFIG_HOME or ~/.config>/vorelle/prefs.json; none without a home.
std::optional<std::filesystem::path> file_path();

// Reads prefs.json. A missing file gives the defaults. A damaged one keeps every member that
// reads (the others take their defaults), logs why, and holds the file against saving.
Prefs load();
Prefs load_from(const std::filesystem::path& file);

// Writes prefs.json through a temporary file and a rename, so a crash mid-write leaves the old
// file whole. Silent on failure. Does nothing while a damaged file is held.
void save_to(const Prefs& prefs, const std::filesystem::path& file);
// save_to() with the recent list merged: the list the file holds now (another process may have
// written it) with the changes remember_recent and forget_recent made here since the last
// write; `prefs`' own list only when the file holds none that reads.
void save_merged(Prefs prefs, const std::filesystem::path& file);
// Hands save_merged() of prefs.json to the program's disk writer (ui/disk_writer.h): the
// interface never waits on the disk. A save not yet begun gives way to a later one.
void save(const Prefs& prefs);

// A preference the user changed: the damaged file may now be replaced.
void save_user_change(Prefs& prefs);

// Puts `path` first in the Recent list (dropping equal entries, keeping 12) and saves.
void remember_recent(Prefs& prefs, const std::filesystem::path& path);
// The list rule alone.
void put_recent_first(std::vector<std::filesystem::path>& recent, const std::filesystem::path& path);
// Drops `path` from the Recent list (as put_recent_first compares paths) and saves.
void forget_recent(Prefs& prefs, const std::filesystem::path& path);
// Drops the entries whose path no longer exists, keeping the order of the rest.
void prune_recent(Prefs& prefs);

}  // namespace prefs
}  // namespace vorelle::base

namespace vl_json {

template <>
struct EnumSpec<vorelle::base::Appearance> {
  static constexpr std::array<std::string_view, 6> names = {"vorelle", "vorelle-light", "system",
                                                            "light",   "dark",          "osaka-jade"};
};

// A path stored as its text.
template <>
struct Codec<std::filesystem::path> {
  static constexpr std::string_view expecting = "path string";
  static vl::Result<std::filesystem::path, Error> from_value(const Value& v);
  static vl::Result<std::filesystem::path, Error> from_text(TextReader& r);
  static Value to_value(const std::filesystem::path& p) { return Value(p.string()); }
};

// An unsigned 64-bit integer ("u64").
template <>
struct Codec<std::uint64_t> {
  static constexpr std::string_view expecting = "u64";
  static vl::Result<std::uint64_t, Error> from_value(const Value& v);
  static vl::Result<std::uint64_t, Error> from_text(TextReader& r);
  static Value to_value(std::uint64_t n) { return Value(n); }
};

template <>
struct RecordSpec<vorelle::base::Prefs> {
  using P = vorelle::base::Prefs;
  static constexpr std::string_view name = "Prefs";
  static constexpr auto fields =
      vl_json::Fields{required("recent", &P::recent),
                 defaulted("appearance", &P::appearance, [] { return vorelle::base::Appearance::Vorelle; }),
                 defaulted("check_updates", &P::check_updates, [] { return true; }),
                 optional("last_update_check", &P::last_update_check)};
};

}  // namespace vl_json
