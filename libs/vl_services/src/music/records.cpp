#include "vl_services/music/record_specs.h"
#include "vl_json/print.h"

namespace vl_services::music {

namespace json = vl_project::json;

vl::Result<std::vector<Track>, json::Error> tracks_from_value(const json::Value& v) {
  return json::read_value<std::vector<Track>>(v);
}

vl::Result<std::vector<Track>, json::Error> tracks_from_text(json::TextReader& reader) {
  return json::Codec<std::vector<Track>>::from_text(reader);
}

json::Value track_value(const Track& track) {
  json::Value v = json::to_value(track);
  // The default kind is left out so that a catalogue track reads back the same anywhere.
  if (track.kind == TrackKind::Jamendo) v.as_object().remove("kind");
  return v;
}

void Track::serialize(std::string& out, std::string_view key, const std::vector<Track>& tracks, int level) {
  json::Array list;
  list.reserve(tracks.size());
  for (const Track& t : tracks) list.push_back(track_value(t));
  json::escape_string(out, key);
  out += ": ";
  json::append_pretty(out, json::Value(std::move(list)), level);
}

TrackField track_field_from_name(std::string_view key) {
  static_assert(json::field_count<Track> == static_cast<std::size_t>(TrackField::Other),
                "one TrackField per field of the track's key table");
  auto field = TrackField::Other;
  json::detail::find_field<Track>([&](auto index, const auto& f) {
    if (f.key != key) return false;
    field = static_cast<TrackField>(index());
    return true;
  });
  return field;
}

vl::Result<TrackKind, json::Error> deserialize_track_kind(const json::Value& v) {
  return json::Codec<TrackKind>::from_value(v);
}

vl::Result<TrackKind, json::Error> deserialize_track_kind_text(json::TextReader& reader) {
  return json::Codec<TrackKind>::from_text(reader);
}

vl::Result<TrackKind, json::Error> track_kind_from_variant(std::string name, std::optional<json::Value> content) {
  return json::enum_from_variant<TrackKind>(name, content ? &*content : nullptr);
}

std::string Credit::serialize(const Credit& credit) { return json::print_pretty(json::to_value(credit)); }

vl::Result<Credit, json::Error> credit_from_text(std::string_view text) { return json::read_text<Credit>(text); }

}  // namespace vl_services::music

namespace vl_services::unsplash {

vl::Result<std::vector<Photo>, vl_project::json::Error> photos_from_value(const vl_project::json::Value& v) {
  return vl_project::json::read_value<std::vector<Photo>>(v);
}

}  // namespace vl_services::unsplash
