// Reading ffprobe's JSON reply ("-print_format json -show_streams -show_format") into the
// probe records. Keys the records do not name are skipped, whatever they hold.

#include "vl_media/probe.h"
#include "vl_json/record.h"

namespace vl_json {

// Explicit specialisations must be declared before a use that would instantiate the template, so
// these specs stay above parse_probe_reply. Rotation has two possible places in a reply, here and
// in the stream's rotate tag, and each is kept separately.
template <>
struct RecordSpec<vl_media::SideData> {
  static constexpr std::string_view name = "SideData";
  static constexpr auto fields = vl_json::Fields{optional("rotation", &vl_media::SideData::rotation)};
};

template <>
struct RecordSpec<vl_media::StreamTags> {
  static constexpr std::string_view name = "StreamTags";
  static constexpr auto fields = vl_json::Fields{optional("rotate", &vl_media::StreamTags::rotate)};
};

// Only index and codec_type are required, so a stream without a picture size, rate or duration is
// still accepted. Rates and duration are stored as text; StreamInfo's rate methods and
// duration_ms() parse them later.
template <>
struct RecordSpec<vl_media::StreamInfo> {
  using S = vl_media::StreamInfo;
  static constexpr std::string_view name = "StreamInfo";
  static constexpr auto fields = vl_json::Fields{
      required("index", &S::index),
      required("codec_type", &S::codec_type),
      optional("codec_name", &S::codec_name),
      optional("width", &S::width),
      optional("height", &S::height),
      optional("r_frame_rate", &S::r_frame_rate),
      optional("avg_frame_rate", &S::avg_frame_rate),
      optional("sample_rate", &S::sample_rate),
      optional("channels", &S::channels),
      optional("duration", &S::duration),
      optional("start_time", &S::start_time),
      optional("nb_frames", &S::nb_frames),
      optional("pix_fmt", &S::pix_fmt),
      optional("color_space", &S::color_space),
      optional("color_range", &S::color_range),
      optional("side_data_list", &S::side_data_list),
      optional("tags", &S::tags),
  };
};

// late_input() checks format_name against its list of containers and adds start_time to the seek
// offset, so both matter beyond display.
template <>
struct RecordSpec<vl_media::FormatInfo> {
  using F = vl_media::FormatInfo;
  static constexpr std::string_view name = "FormatInfo";
  static constexpr auto fields = vl_json::Fields{
      optional("format_name", &F::format_name),
      optional("duration", &F::duration),
      optional("start_time", &F::start_time),
  };
};

// A reply without streams gives an empty list, which callers can loop over unchecked; format stays
// optional and must be tested before use.
template <>
struct RecordSpec<vl_media::MediaInfo> {
  using M = vl_media::MediaInfo;
  static constexpr std::string_view name = "MediaInfo";
  static constexpr auto fields = vl_json::Fields{
      defaulted("streams", &M::streams, [] { return std::vector<vl_media::StreamInfo>{}; }),
      optional("format", &M::format),
  };
};

}  // namespace vl_json

namespace vl_media {

// A reply that can't be read becomes a Probe error carrying the reader's own message, which text()
// prefixes with "probe: ".
vl::Result<MediaInfo, MediaError> parse_probe_reply(std::string_view json) {
  auto info = vl_json::read_text<MediaInfo>(json);
  if (!info) return vl::Err(MediaError::probe(info.error().text()));
  return std::move(*info);
}

}  // namespace vl_media
