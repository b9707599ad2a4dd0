#pragma once
// The items placed over the recording (titles, text, images, videos): a list of tracks of clips,
// kept under "vlTracks" in the first scene. Every user reads the whole list, changes its copy
// and writes the whole list back.

#include "vl_project/extension_list.h"
#include "vl_json/default_omission.h"
#include "vl_json/enum_codec.h"
#include "vl_project/value_records.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_project {

// What a track holds. Any text other than "video", "audio", "captions" and "text" reads as
// Other, which is written as "other".
enum class ItemTrackKind : std::uint8_t { Video, Audio, Captions, Text, Other, Count };

// The words and look of a title or text clip.
struct TextStyle {
  std::string content;  // "\n" breaks lines; words between * take the accent colour
  std::string subtitle;
  std::string font = "sans-serif";  // "sans-serif", "heavy", "serif", "mono"
  double size_ratio = 0.06;         // of the output height
  std::string color = "#ffffff";
  std::string accent_color = "#8ea2ff";
  std::string subtitle_color = "#a1a1aa";
  std::string align = "left";  // "left", "center", "right"
  Point position01{0.06, 0.8};
  bool shadow = false;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The pin of a clip's start to a moment of the recording.
struct Link {
  double source_ms = 0;
  friend bool operator==(const Link&, const Link&) = default;
};

// A title or text clip (with `text`) or a media clip (with `media`). It occupies the output span
// [output_start_ms, output_start_ms + output_length()).
struct Clip {
  std::string id;
  std::optional<std::string> media;  // MediaItem id
  double output_start_ms = 0;
  double source_start_ms = 0;
  double source_end_ms = 0;
  double speed = 1;
  std::optional<double> volume;
  std::optional<Link> link;
  std::optional<std::string> placement;  // "full", "custom", "center", "pip-tl", ...
  std::optional<Rect> rect01;            // with placement "custom"
  std::optional<TextStyle> text;
  std::optional<ClipAnim> anim_in;
  std::optional<ClipAnim> anim_out;
  double corner_ratio = 0;
  double shadow = 0;
  double backdrop_blur = 0;
  double backdrop_dim = 0;
  vl_json::Object extra;  // among others vlGroup and vlWasGroup

  // max(sourceEnd - sourceStart, 0) / max(speed, 0.01), a span or speed that is not a number
  // counting as its floor.
  double output_length() const;
  double output_end_ms() const { return output_start_ms + output_length(); }
  friend bool operator==(const Clip&, const Clip&) = default;
};

struct Track {
  std::string id;
  ItemTrackKind kind = ItemTrackKind::Other;
  std::optional<std::string> role;  // "overlay" for the tracks of images and videos
  bool hidden = false;
  std::vector<Clip> clips;
  vl_json::Object extra;
  friend bool operator==(const Track&, const Track&) = default;
};

}  // namespace vl_project

namespace vl_json {

template <>
struct EnumSpec<vl_project::ItemTrackKind> {
  static constexpr std::array<std::string_view, 5> names = {"video", "audio", "captions", "text", "other"};
  static constexpr vl_project::ItemTrackKind unknown = vl_project::ItemTrackKind::Other;
};

template <>
struct RecordSpec<vl_project::TextStyle> {
  static constexpr std::string_view name = "TextStyle";
  static constexpr std::array<std::string_view, 1> written_unless_default = {"subtitle"};
  static constexpr auto fields = vl_json::Fields{
      required("content", &vl_project::TextStyle::content),
      defaulted("subtitle", &vl_project::TextStyle::subtitle, [] { return std::string(); }),
      defaulted("font", &vl_project::TextStyle::font, [] { return std::string("sans-serif"); }),
      defaulted("sizeRatio", &vl_project::TextStyle::size_ratio, [] { return 0.06; }),
      defaulted("color", &vl_project::TextStyle::color, [] { return std::string("#ffffff"); }),
      defaulted("accentColor", &vl_project::TextStyle::accent_color, [] { return std::string("#8ea2ff"); }),
      defaulted("subtitleColor", &vl_project::TextStyle::subtitle_color, [] { return std::string("#a1a1aa"); }),
      defaulted("align", &vl_project::TextStyle::align, [] { return std::string("left"); }),
      defaulted("position01", &vl_project::TextStyle::position01, [] { return vl_project::Point{0.06, 0.8}; }),
      defaulted("shadow", &vl_project::TextStyle::shadow, [] { return false; }),
  };
};
template <>
struct Codec<vl_project::TextStyle> : RecordCodecOmittingDefaults<vl_project::TextStyle> {};

template <>
struct RecordSpec<vl_project::Link> {
  static constexpr std::string_view name = "Link";
  static constexpr auto fields = vl_json::Fields{required("sourceMs", &vl_project::Link::source_ms)};
};

template <>
struct RecordSpec<vl_project::Clip> {
  static constexpr std::string_view name = "Clip";
  static constexpr auto extra = &vl_project::Clip::extra;
  static constexpr std::array<std::string_view, 4> written_unless_default = {"cornerRatio", "shadow",
                                                                             "backdropBlur", "backdropDim"};
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::Clip::id),
      optional("media", &vl_project::Clip::media).omitted_when_absent(),
      defaulted("outputStartMs", &vl_project::Clip::output_start_ms, [] { return 0.0; }),
      defaulted("sourceStartMs", &vl_project::Clip::source_start_ms, [] { return 0.0; }),
      defaulted("sourceEndMs", &vl_project::Clip::source_end_ms, [] { return 0.0; }),
      defaulted("speed", &vl_project::Clip::speed, [] { return 1.0; }),
      optional("volume", &vl_project::Clip::volume).omitted_when_absent(),
      optional("link", &vl_project::Clip::link).omitted_when_absent(),
      optional("placement", &vl_project::Clip::placement).omitted_when_absent(),
      optional("rect01", &vl_project::Clip::rect01).omitted_when_absent(),
      optional("text", &vl_project::Clip::text).omitted_when_absent(),
      optional("animIn", &vl_project::Clip::anim_in).omitted_when_absent(),
      optional("animOut", &vl_project::Clip::anim_out).omitted_when_absent(),
      defaulted("cornerRatio", &vl_project::Clip::corner_ratio, [] { return 0.0; }),
      defaulted("shadow", &vl_project::Clip::shadow, [] { return 0.0; }),
      defaulted("backdropBlur", &vl_project::Clip::backdrop_blur, [] { return 0.0; }),
      defaulted("backdropDim", &vl_project::Clip::backdrop_dim, [] { return 0.0; }),
  };
};
template <>
struct Codec<vl_project::Clip> : RecordCodecOmittingDefaults<vl_project::Clip> {};

template <>
struct RecordSpec<vl_project::Track> {
  static constexpr std::string_view name = "Track";
  static constexpr auto extra = &vl_project::Track::extra;
  static constexpr std::array<std::string_view, 1> written_unless_default = {"hidden"};
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::Track::id),
      required("kind", &vl_project::Track::kind),
      optional("role", &vl_project::Track::role).omitted_when_absent(),
      defaulted("hidden", &vl_project::Track::hidden, [] { return false; }),
      defaulted("clips", &vl_project::Track::clips, [] { return std::vector<vl_project::Clip>(); }),
  };
};
template <>
struct Codec<vl_project::Track> : RecordCodecOmittingDefaults<vl_project::Track> {};

// The next element of an array being read, as a Point; none at the end.
vl::Result<std::optional<vl_project::Point>, Error> next_point_element(const Array& items, std::size_t& next);

}  // namespace vl_json

namespace vl_project::tracks {

inline constexpr ExtensionList<Track, Unstored::IsEmpty> kTrackList{"vlTracks"};

// In stored order; empty when there is no list or it cannot be read.
std::vector<Track> read_tracks(const Scene& scene);
vl::Result<std::vector<Track>, vl_json::Error> read_tracks_for_edit(const Scene& scene);
// An empty list removes the key.
void write_tracks(Scene& scene, std::vector<Track> tracks);

vl::Result<std::vector<Track>, vl_json::Error> tracks_from_value(vl_json::Value value);
vl::Result<Clip, vl_json::Error> read_clip(const vl_json::Object& entries);

// The tracks drawn and edited as layers: kind text, and kind video with the role "overlay"
// (compared exactly).
bool is_layer_track(const Track& track);

// A new video track with the role "overlay", no clips.
Track new_overlay_track();

// Walks the clips (tracks in order, clips in order) whose kept key "vlGroup" is a string equal
// to `group`, byte for byte; `cursor` starts at {} and is advanced past each yield.
struct GroupCursor {
  std::size_t track = 0;
  std::size_t clip = 0;
};
std::optional<std::string> next_group_member(const std::vector<Track>& tracks, std::string_view group,
                                             GroupCursor& cursor);

}  // namespace vl_project::tracks
