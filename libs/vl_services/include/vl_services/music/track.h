#pragma once
// One music track: a Jamendo search result, a favourite or a recent track of the music library.

#include "vl_core/result.h"
#include "vl_json/error.h"
#include "vl_json/text_reader.h"
#include "vl_json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vl_services::music {

// Where a track comes from; written "jamendo", "library" and "own".
enum class TrackKind : std::uint8_t { Jamendo, Library, Own, Count };

// The fields of a track in declaration order (the order of its key table), then Other for any
// key that names none of them.
enum class TrackField : std::uint8_t { Id, Name, Artist, Duration, Download, Image, LicenseUrl, ShareUrl, Kind, Other };

struct Track {
  std::string id;      // Jamendo id, "library:..." or "file:..."
  std::string name;
  std::string artist;
  std::uint32_t duration = 0;  // whole seconds; 0 when unknown
  std::string download;        // audio link, catalogue path, or the copy's name among the favourites
  std::optional<std::string> image;  // link of the cover picture
  std::optional<std::string> license_url;
  std::optional<std::string> share_url;  // the track's page; the credit's url
  TrackKind kind = TrackKind::Jamendo;
  friend bool operator==(const Track&, const Track&) = default;

  // Appends `"key": [tracks]` at indentation `level` of a two-space indented object; a jamendo
  // track is written without its kind.
  static void serialize(std::string& out, std::string_view key, const std::vector<Track>& tracks, int level);
};

// A list of tracks from a parsed value (the results of a search reply).
vl::Result<std::vector<Track>, vl_json::Error> tracks_from_value(const vl_json::Value& v);
// A list of tracks at the reader's position (the lists of the library file).
vl::Result<std::vector<Track>, vl_json::Error> tracks_from_text(vl_json::TextReader& reader);

// The value form of one track, as the library file writes it.
vl_json::Value track_value(const Track& track);

// The field a key names, compared whole and case-sensitively: "ID" and "kinds" are Other.
TrackField track_field_from_name(std::string_view key);

// A track's kind from a parsed value: "own", or an object whose one member is {"own": null}.
// Any other value fails: an unknown name lists the three names, {} and two members are an
// invalid value, a member's value other than null expects a unit, null, numbers, booleans and
// arrays expect a string or map.
vl::Result<TrackKind, vl_json::Error> deserialize_track_kind(const vl_json::Value& v);
// The same at the reader's position (white space before it skipped), failures with their line
// and column; the reader is left behind the kind.
vl::Result<TrackKind, vl_json::Error> deserialize_track_kind_text(vl_json::TextReader& reader);
// A kind given as its name and its content (none for a bare string, the member's value for an
// object): the name is checked first, then only none or null is accepted as content.
vl::Result<TrackKind, vl_json::Error> track_kind_from_variant(std::string name,
                                                                       std::optional<vl_json::Value> content);

}  // namespace vl_services::music
