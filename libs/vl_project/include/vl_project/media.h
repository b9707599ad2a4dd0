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
  vl_json::Value origin;  // kept as it is ("import" for imported files)
  vl_json::Object extra;
  friend bool operator==(const MediaItem&, const MediaItem&) = default;
};

}  // namespace vl_project

namespace vl_json {

template <>
struct EnumSpec<vl_project::MediaKind> {
  static constexpr std::array<std::string_view, 3> names = {"video", "image", "audio"};
};

template <>
struct RecordSpec<vl_project::MediaItem> {
  static constexpr std::string_view name = "MediaItem";
  static constexpr auto extra = &vl_project::MediaItem::extra;
  static constexpr auto fields = vl_json::Fields{
      required("id", &vl_project::MediaItem::id),
      required("path", &vl_project::MediaItem::path),
      required("kind", &vl_project::MediaItem::kind),
      optional("durationMs", &vl_project::MediaItem::duration_ms).omitted_when_absent(),
      defaulted("hasAudio", &vl_project::MediaItem::has_audio, [] { return false; }),
      defaulted("alpha", &vl_project::MediaItem::alpha, [] { return false; }),
      defaulted("origin", &vl_project::MediaItem::origin, [] { return Value(); }),
  };
};

}  // namespace vl_json

namespace vl_project::tracks {

inline constexpr ExtensionList<MediaItem, Unstored::IsEmpty> kMediaList{"vlMedia"};

// In stored order; empty when there is no list or it cannot be read.
std::vector<MediaItem> read_media(const Scene& scene);
vl::Result<std::vector<MediaItem>, vl_json::Error> read_media_for_edit(const Scene& scene);
// An empty list removes the key.
void write_media(Scene& scene, std::vector<MediaItem> items);

}  // namespace vl_project::tracks
