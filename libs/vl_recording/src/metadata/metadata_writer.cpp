#include "vl_recording/metadata/metadata_writer.h"

#include "json_layout.h"
#include "vl_core/replace_file.h"
#include "vl_json/print.h"
#include "vl_recording/display_configuration.h"
#include "vl_recording/file_names.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace vl_recording::metadata {
namespace {

using vl_json::Object;
using vl_json::Value;

constexpr std::string_view kCursorsFolder = "cursors";
constexpr std::string_view kCursorsInfoFile = "cursors.json";

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// A record written through its table, as vl_json::write_record does, except that a number that is
// not finite is written as null (write_record writes the field's default): the recorder's files
// have always shown such a fault rather than hidden it.
template <class T>
Value plain_value(const T& v) {
  if constexpr (vl_json::Record<T>) {
    Object o;
    vl_json::detail::each_field<T>([&](auto, const auto& f) {
      const auto& m = v.*f.member;
      if constexpr (vl_json::detail::IsOptional<std::remove_cvref_t<decltype(m)>>::value) {
        if (!m && f.omit_when_absent) return;
        o.insert(std::string(f.key), m ? plain_value(*m) : Value());
      } else {
        o.insert(std::string(f.key), plain_value(m));
      }
    });
    if constexpr (vl_json::KeepsUnknownKeys<T>) {
      for (const vl_json::Member& m : v.*vl_json::RecordSpec<T>::extra) o.insert(m.key, m.value);
    }
    return Value(std::move(o));
  } else if constexpr (IsVector<T>::value) {
    vl_json::Array a;
    a.reserve(v.size());
    for (const auto& item : v) a.push_back(plain_value(item));
    return Value(std::move(a));
  } else {
    return vl_json::Codec<T>::to_value(v);
  }
}

// A value as the document holds it: keys sorted, whole floats made integers.
Object in_document_layout(Object o) { return std::move(sort_json_keys(Value(std::move(o))).as_object()); }

template <class R>
Object record_object(const R& r) {
  return in_document_layout(std::move(plain_value(r).as_object()));
}

// A session time that is not finite (a clock that failed) is written as the session's other,
// measured bound, or 0 when neither is finite: a null there would leave a recording that can
// never be opened again.
SessionSpan finite_span(SessionSpan s) {
  const auto mend = [](double& start, double& end) {
    if (!std::isfinite(start)) start = std::isfinite(end) ? end : 0;
    if (!std::isfinite(end)) end = start;
  };
  mend(s.process_start_ms, s.process_end_ms);
  mend(s.unix_start_ms, s.unix_end_ms);
  return s;
}

template <class S>
S timed(const SessionSpan& measured) {
  const SessionSpan span = finite_span(measured);
  S s;
  s.duration_ms = span.process_end_ms - span.process_start_ms;
  s.process_time_start_ms = span.process_start_ms;
  s.process_time_end_ms = span.process_end_ms;
  s.unix_start_ms = span.unix_start_ms;
  s.unix_end_ms = span.unix_end_ms;
  return s;
}

// One session per recording session, each completed by `add(session, span)`.
template <class Add>
std::vector<RecorderSession> recorder_sessions(const RecordingInfo& info, Add add) {
  std::vector<RecorderSession> out;
  out.reserve(info.sessions.size());
  for (const SessionSpan& span : info.sessions) {
    RecorderSession s = timed<RecorderSession>(span);
    add(s, span);
    out.push_back(std::move(s));
  }
  return out;
}

// A recorder whose sessions each wrote one media file "<id>-<session>.<extension>".
RecorderEntry media_recorder(const RecordingInfo& info, std::string id, std::string_view type, Object configuration,
                             std::string_view extension) {
  RecorderEntry entry{id, std::string(type), in_document_layout(std::move(configuration)), {}, {}, {}, {}};
  entry.sessions = recorder_sessions(info, [&](RecorderSession& s, const SessionSpan& span) {
    s.output_filename = session_file_name(id, span.index, extension);
  });
  return entry;
}

DisplayConfiguration display_configuration(const RecordingInfo& info) {
  DisplayConfiguration config;
  if (info.crop) config.crop_rect = CropRect::of(*info.crop);
  config.display_id = info.display_id;
  config.exclude_desktop_icons = info.exclude_desktop_icons;
  config.excluded_window_ids = info.excluded_window_ids;
  if (!info.bounds_moves.empty()) config.bounds_moves = info.bounds_moves;
  config.video_compression = {info.max_key_frame_interval, info.quality};
  return config;
}

void append_input_recorders(const RecordingInfo& info, bool capture_keystrokes, std::vector<RecorderEntry>& out) {
  RecorderEntry cursor{recorder_id(kInputChannel, "cursor"), "cursor", {}, {}, std::string(kCursorsFolder),
                       std::string(kCursorsInfoFile), {}};
  out.push_back(std::move(cursor));
  RecorderEntry input{recorder_id(kInputChannel, "input"), "input", {}, {}, {}, {}, {}};
  vl_json::object_insert(input.configuration, "captureKeyStrokes", capture_keystrokes);
  input.sessions = recorder_sessions(info, [](RecorderSession& s, const SessionSpan& span) {
    auto [keys, clicks, moves] = input_file_names(span.index);
    s.key_strokes_filename = std::move(keys);
    s.mouse_clicks_filename = std::move(clicks);
    s.mouse_moves_filename = std::move(moves);
  });
  out.push_back(std::move(input));
}

// A number the document holds as null reads back as absent.
std::optional<double> finite_or_none(double d) { return std::isfinite(d) ? std::optional<double>(d) : std::nullopt; }

RecorderEntry display_recorder_entry(const RecordingInfo& info) {
  const std::string id = recorder_id(kDisplayChannel, "display");
  RecorderEntry entry{id, std::string(kDisplayRecorderType), record_object(display_configuration(info)), {}, {}, {},
                      {}};
  entry.sessions = recorder_sessions(info, [&](RecorderSession& s, const SessionSpan& span) {
    s.bounds = info.bounds;
    s.display_refresh_rate = info.refresh_rate;
    s.output_filename = session_file_name(id, span.index, "m3u8");
    s.recording_scale = info.recording_scale;
  });
  return entry;
}

// The cursor recorder records no sessions, and its entry has no "sessions" key.
void drop_cursor_sessions(Value& document) {
  for (Value& entry : document.as_object().get("recorders")->as_array()) {
    const Value* type = entry.find("type");
    if (type && type->as_string() == "cursor") entry.as_object().remove("sessions");
  }
}

// Every number the reader requires is finite: a required one written as null does not read
// back, the same failure as reading the file.
bool required_numbers_finite(const RecordingMetadata& m) {
  auto timing_finite = [](const auto& s) {
    return std::isfinite(s.duration_ms) && std::isfinite(s.process_time_start_ms) &&
           std::isfinite(s.process_time_end_ms) && std::isfinite(s.unix_start_ms) && std::isfinite(s.unix_end_ms);
  };
  auto rect_finite = [](const std::optional<Rect>& r) {
    return !r || (std::isfinite(r->x) && std::isfinite(r->y) && std::isfinite(r->width) && std::isfinite(r->height));
  };
  if (!std::all_of(m.sessions.begin(), m.sessions.end(), timing_finite)) return false;
  for (const RecorderEntry& entry : m.recorders) {
    for (const RecorderSession& s : entry.sessions)
      if (!timing_finite(s) || !rect_finite(s.bounds)) return false;
  }
  return true;
}

// What reading the document back gives for the optional numbers written as null.
void optional_numbers_as_read(RecordingMetadata& m) {
  for (RecorderEntry& entry : m.recorders) {
    for (RecorderSession& s : entry.sessions) {
      if (s.display_refresh_rate) s.display_refresh_rate = finite_or_none(*s.display_refresh_rate);
      if (s.recording_scale) s.recording_scale = finite_or_none(*s.recording_scale);
    }
  }
}

}  // namespace

vl_json::Value sort_json_keys(vl_json::Value value, WholeFloats whole_floats) {
  return sort_keys(std::move(value), whole_floats == WholeFloats::ToIntegers);
}

RecordingMetadata metadata_record(const RecordingInfo& info, std::string_view state) {
  RecordingMetadata m;
  m.log_filename = std::string(kLogFilename);
  m.recorder_version = info.version;
  if (info.capture_keystrokes) append_input_recorders(info, *info.capture_keystrokes, m.recorders);
  m.recorders.push_back(display_recorder_entry(info));
  for (const AudioChannel& audio : info.audio) {
    Object config;
    if (audio.device_id) vl_json::object_insert(config, "deviceId", *audio.device_id);
    m.recorders.push_back(
        media_recorder(info, recorder_id(audio.channel, audio.kind), audio.kind, std::move(config), "m4a"));
  }
  if (info.camera) {
    Object config;
    vl_json::object_insert(config, "deviceId", info.camera->device_name);
    m.recorders.push_back(
        media_recorder(info, recorder_id(info.camera->channel, "camera"), "camera", std::move(config), "m3u8"));
  }
  for (const SessionSpan& span : info.sessions) m.sessions.push_back(timed<Session>(span));
  m.state = std::string(state);
  return m;
}

vl_json::Value build_metadata(const RecordingInfo& info, std::string_view state) {
  Value document = plain_value(metadata_record(info, state));
  drop_cursor_sessions(document);
  return sort_json_keys(std::move(document));
}

std::string metadata_text(const vl_json::Value& document) {
  std::string out;
  out.reserve(128);
  vl_json::append_pretty(out, document);
  return out;
}

vl::Result<RecordingMetadata, RecordingError> write_metadata(const RecordingInfo& info,
                                                             const std::filesystem::path& folder,
                                                             std::string_view state) {
  RecordingMetadata metadata = metadata_record(info, state);
  if (auto written = rewrite_metadata(metadata, folder); !written) return vl::Err(std::move(written).error());
  if (!required_numbers_finite(metadata))
    return vl::Err(RecordingError::json({"invalid type: unit value, expected f64"}));
  optional_numbers_as_read(metadata);
  return metadata;
}

vl::Result<void, RecordingError> rewrite_metadata(const RecordingMetadata& metadata,
                                                  const std::filesystem::path& folder) {
  Value document = plain_value(metadata);
  drop_cursor_sessions(document);
  const std::string text = metadata_text(sort_json_keys(std::move(document)));
  for (const char* name : {"metadata.json", "metadata-raw.json"}) {
    const std::filesystem::path file = folder / name;
    if (auto ec = vl::replace_file(file, text)) return vl::Err(RecordingError::io_at(file, ec));
  }
  return {};
}

}  // namespace vl_recording::metadata
