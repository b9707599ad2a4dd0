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
  json::Object extra;  // among others vlGroup and vlWasGroup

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
  json::Object extra;
  friend bool operator==(const Track&, const Track&) = default;
};

}  // namespace vl_project

namespace vl_project::json {

template <>
struct EnumSpec<ItemTrackKind> {
  static constexpr std::array<std::string_view, 5> names = {"video", "audio", "captions", "text", "other"};
  static constexpr ItemTrackKind unknown = ItemTrackKind::Other;
};

template <>
struct RecordSpec<TextStyle> {
  static constexpr std::string_view name = "TextStyle";
  static constexpr std::array<std::string_view, 1> written_unless_default = {"subtitle"};
  static constexpr auto fields = std::tuple{
      required("content", &TextStyle::content),
      defaulted("subtitle", &TextStyle::subtitle, [] { return std::string(); }),
      defaulted("font", &TextStyle::font, [] { return std::string("sans-serif"); }),
      defaulted("sizeRatio", &TextStyle::size_ratio, [] { return 0.06; }),
      defaulted("color", &TextStyle::color, [] { return std::string("#ffffff"); }),
      defaulted("accentColor", &TextStyle::accent_color, [] { return std::string("#8ea2ff"); }),
      defaulted("subtitleColor", &TextStyle::subtitle_color, [] { return std::string("#a1a1aa"); }),
      defaulted("align", &TextStyle::align, [] { return std::string("left"); }),
      defaulted("position01", &TextStyle::position01, [] { return Point{0.06, 0.8}; }),
      defaulted("shadow", &TextStyle::shadow, [] { return false; }),
  };
};
template <>
struct Codec<TextStyle> : RecordCodecOmittingDefaults<TextStyle> {};

template <>
struct RecordSpec<Link> {
  static constexpr std::string_view name = "Link";
  static constexpr auto fields = std::tuple{required("sourceMs", &Link::source_ms)};
};

template <>
struct RecordSpec<Clip> {
  static constexpr std::string_view name = "Clip";
  static constexpr auto extra = &Clip::extra;
  static constexpr std::array<std::string_view, 4> written_unless_default = {"cornerRatio", "shadow",
                                                                             "backdropBlur", "backdropDim"};
  static constexpr auto fields = std::tuple{
      required("id", &Clip::id),
      optional("media", &Clip::media).omitted_when_absent(),
      defaulted("outputStartMs", &Clip::output_start_ms, [] { return 0.0; }),
      defaulted("sourceStartMs", &Clip::source_start_ms, [] { return 0.0; }),
      defaulted("sourceEndMs", &Clip::source_end_ms, [] { return 0.0; }),
      defaulted("speed", &Clip::speed, [] { return 1.0; }),
      optional("volume", &Clip::volume).omitted_when_absent(),
      optional("link", &Clip::link).omitted_when_absent(),
      optional("placement", &Clip::placement).omitted_when_absent(),
      optional("rect01", &Clip::rect01).omitted_when_absent(),
      optional("text", &Clip::text).omitted_when_absent(),
      optional("animIn", &Clip::anim_in).omitted_when_absent(),
      optional("animOut", &Clip::anim_out).omitted_when_absent(),
      defaulted("cornerRatio", &Clip::corner_ratio, [] { return 0.0; }),
      defaulted("shadow", &Clip::shadow, [] { return 0.0; }),
      defaulted("backdropBlur", &Clip::backdrop_blur, [] { return 0.0; }),
      defaulted("backdropDim", &Clip::backdrop_dim, [] { return 0.0; }),
  };
};
template <>
struct Codec<Clip> : RecordCodecOmittingDefaults<Clip> {};

template <>
struct RecordSpec<Track> {
  static constexpr std::string_view name = "Track";
  static constexpr auto extra = &Track::extra;
  static constexpr std::array<std::string_view, 1> written_unless_default = {"hidden"};
  static constexpr auto fields = std::tuple{
      required("id", &Track::id),
      required("kind", &Track::kind),
      optional("role", &Track::role).omitted_when_absent(),
      defaulted("hidden", &Track::hidden, [] { return false; }),
      defaulted("clips", &Track::clips, [] { return std::vector<Clip>(); }),
  };
};
template <>
struct Codec<Track> : RecordCodecOmittingDefaults<Track> {};

// The next element of an array being read, as a Point; none at the end.
vl::Result<std::optional<Point>, Error> next_point_element(const Array& items, std::size_t& next);

}  // namespace vl_project::json

namespace vl_project::tracks {

inline constexpr ExtensionList<Track, Unstored::IsEmpty> kTrackList{"vlTracks"};

// In stored order; empty when there is no list or it cannot be read.
std::vector<Track> read_tracks(const Scene& scene);
vl::Result<std::vector<Track>, json::Error> read_tracks_for_edit(const Scene& scene);
// An empty list removes the key.
void write_tracks(Scene& scene, std::vector<Track> tracks);

vl::Result<std::vector<Track>, json::Error> tracks_from_value(json::Value value);
vl::Result<Clip, json::Error> read_clip(const json::Object& entries);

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
