/*
 * Converts tracks, credits and photos to and from JSON through the vl_json codecs. Reading comes
 * in two forms, from a parsed value or straight from a text reader. Track lists are written
 * through track_value, so each one gets the same treatment of its kind.
 */
#include "vl_services/music/record_specs.h"
#include "vl_json/print.h"

namespace vl_services::music {


vl::Result<std::vector<Track>, vl_json::Error> tracks_from_value(const vl_json::Value& v) {
  return vl_json::read_value<std::vector<Track>>(v);
}

vl::Result<std::vector<Track>, vl_json::Error> tracks_from_text(vl_json::TextReader& reader) {
  return vl_json::Codec<std::vector<Track>>::from_text(reader);
}

vl_json::Value track_value(const Track& track) {
  vl_json::Value v = vl_json::to_value(track);
  // The default kind is left out so that a catalogue track reads back the same anywhere.
  if (track.kind == TrackKind::Jamendo) v.as_object().remove("kind");
  return v;
}

// Appends one member of an object, the escaped key and then the array, without a comma or braces;
// library_text supplies those. `level` is the indentation depth the array is printed at.
void Track::serialize(std::string& out, std::string_view key, const std::vector<Track>& tracks, int level) {
  vl_json::Array list;
  list.reserve(tracks.size());
  for (const Track& t : tracks) list.push_back(track_value(t));
  vl_json::escape_string(out, key);
  out += ": ";
  vl_json::append_pretty(out, vl_json::Value(std::move(list)), level);
}

// The position in Track's key table is cast straight to the enum, so the enumerators must stand in
// the table's order. The assertion checks only that the counts agree. A key that is not in the
// table gives Other.
TrackField track_field_from_name(std::string_view key) {
  static_assert(vl_json::field_count<Track> == static_cast<std::size_t>(TrackField::Other),
                "one TrackField per field of the track's key table");
  auto field = TrackField::Other;
  vl_json::detail::find_field<Track>([&](auto index, const auto& f) {
    if (f.key != key) return false;
    field = static_cast<TrackField>(index());
    return true;
  });
  return field;
}

vl::Result<TrackKind, vl_json::Error> deserialize_track_kind(const vl_json::Value& v) {
  return vl_json::Codec<TrackKind>::from_value(v);
}

vl::Result<TrackKind, vl_json::Error> deserialize_track_kind_text(vl_json::TextReader& reader) {
  return vl_json::Codec<TrackKind>::from_text(reader);
}

vl::Result<TrackKind, vl_json::Error> track_kind_from_variant(std::string name, std::optional<vl_json::Value> content) {
  // The pointer refers to the local `content`, so it is valid only during this call; null stands
  // for a variant without content.
  return vl_json::enum_from_variant<TrackKind>(name, content ? &*content : nullptr);
}

std::string Credit::serialize(const Credit& credit) { return vl_json::print_pretty(vl_json::to_value(credit)); }

vl::Result<Credit, vl_json::Error> credit_from_text(std::string_view text) { return vl_json::read_text<Credit>(text); }

}  // namespace vl_services::music

namespace vl_services::unsplash {

vl::Result<std::vector<Photo>, vl_json::Error> photos_from_value(const vl_json::Value& v) {
  return vl_json::read_value<std::vector<Photo>>(v);
}

}  // namespace vl_services::unsplash
