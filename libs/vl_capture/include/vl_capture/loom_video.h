#pragma once
// What Loom's web API tells about a video (its title, creation time and whether its owner
// allows downloads) and where the video can be fetched: a plain video file or an HLS playlist,
// signed with CloudFront credentials. Every request is independent and blocks; the API base is
// VL_LOOM_API_URL.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vl_capture/recording_error.h"
#include "vl_core/result.h"
#include "vl_json/value.h"

namespace vl_capture::loom {

enum class Downloadable { Allowed, Refused, Unknown };

struct LoomVideo {
  std::optional<std::string> name;        // the title trimmed; none when missing or blank
  std::optional<std::string> created_at;  // as Loom sent it
  Downloadable downloadable = Downloadable::Unknown;
  friend bool operator==(const LoomVideo&, const LoomVideo&) = default;
};

// By the end of the URL's path (before its first '?'), in lower case: ".m3u8" is Hls, ".mpd"
// is Dash, anything else a plain video file.
enum class LoomSourceKind { Mp4 = 0, Hls = 1, Dash = 2 };

struct LoomVideoSource {
  LoomSourceKind kind = LoomSourceKind::Mp4;
  std::string url;  // absolute https, the CloudFront signature in its query where Loom gave one
  friend bool operator==(const LoomVideoSource&, const LoomVideoSource&) = default;
};

// VL_LOOM_API_URL without a trailing '/', else the build's default.
std::string api_url();

LoomSourceKind source_kind(std::string_view url);

// The GetVideo query. Never fails: a failed lookup gives the empty LoomVideo.
LoomVideo get_video(std::string_view video_id);

// Asks the campaign calls (transcoded, then raw; with a body, then without), then GraphQL for a
// file, then takes the first playlist found, then GraphQL for a playlist. A plain file wins over
// a playlist. Fails with Capture texts only: Loom unreachable, Loom busy (429) or no public video.
[[nodiscard]] vl::Result<LoomVideoSource, RecordingError> find_video_source(std::string_view video_id);

// The pieces of the two, for tests.
LoomVideo read_video_reply(const vl_json::Value& reply);
// An object with "url" and "part_credentials": an https URL, signed anew from the credentials
// when they hold a Signature and a Key-Pair-Id (with Policy, else Expires, before them).
std::optional<LoomVideoSource> read_source_reply(const vl_json::Value& object);
// A GetVideoSource answer reshaped into a campaign answer and read as one.
std::optional<LoomVideoSource> source_reply_from_graphql(const vl_json::Value& reply);
// The GetVideoSource query for one mime ("MP4" or "M3U8"); every failure is no source.
std::optional<LoomVideoSource> query_video_source(std::string_view video_id, std::string_view mime);
// A version 4 UUID of the RFC 4122 variant made of `bytes`, in lower-case hex groups 8-4-4-4-12.
std::string uuid_text(std::array<std::uint8_t, 16> bytes);

}  // namespace vl_capture::loom
