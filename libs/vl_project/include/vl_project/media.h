#pragma once
// The project's media list (videos, images and audio files shown or heard over the recording),
// kept under "vlMedia" in the first scene. Media clips refer to an item by its id.

#include "vl_project/extension_list.h"
#include "vl_json/enum_codec.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_project {

enum class MediaKind : std::uint8_t { Video, Image, Audio, Count };

struct MediaItem {
  std::string id;
  std::string path;  // package-relative, or absolute
  MediaKind kind = MediaKind::Video;
  std::optional<double> duration_ms;
  bool has_audio = false;
  bool alpha = false;
  json::Value origin;  // kept as it is ("import" for imported files)
  json::Object extra;
  friend bool operator==(const MediaItem&, const MediaItem&) = default;
};

}  // namespace vl_project

namespace vl_project::json {

template <>
struct EnumSpec<MediaKind> {
  static constexpr std::array<std::string_view, 3> names = {"video", "image", "audio"};
};

template <>
struct RecordSpec<MediaItem> {
  static constexpr std::string_view name = "MediaItem";
  static constexpr auto extra = &MediaItem::extra;
  static constexpr auto fields = std::tuple{
      required("id", &MediaItem::id),
      required("path", &MediaItem::path),
      required("kind", &MediaItem::kind),
      optional("durationMs", &MediaItem::duration_ms).omitted_when_absent(),
      defaulted("hasAudio", &MediaItem::has_audio, [] { return false; }),
      defaulted("alpha", &MediaItem::alpha, [] { return false; }),
      defaulted("origin", &MediaItem::origin, [] { return Value(); }),
  };
};

}  // namespace vl_project::json

namespace vl_project::tracks {

inline constexpr ExtensionList<MediaItem, Unstored::IsEmpty> kMediaList{"vlMedia"};

// In stored order; empty when there is no list or it cannot be read.
std::vector<MediaItem> read_media(const Scene& scene);
vl::Result<std::vector<MediaItem>, json::Error> read_media_for_edit(const Scene& scene);
// An empty list removes the key.
void write_media(Scene& scene, std::vector<MediaItem> items);

}  // namespace vl_project::tracks
