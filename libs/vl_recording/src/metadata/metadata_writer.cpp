#include "vl_recording/metadata/metadata_writer.h"

#include "json_layout.h"
#include "replace_file.h"
#include "vl_json/print.h"
#include "vl_recording/file_names.h"
#include "vl_recording/metadata/metadata_reader.h"

#include <utility>

namespace vl_recording::metadata {
namespace {

using json::Array;
using json::Object;
using json::Value;

// Fixed texts of the document.
constexpr std::string_view kCursorsFolder = "cursors";
constexpr std::string_view kCursorsInfoFile = "cursors.json";
constexpr std::string_view kYAxis = "topBasedIncreasingDownwards";

// One timing object per session, each extended by `add(session object, span)`.
template <class Add>
Array recorder_sessions(const RecordingInfo& info, Add add) {
  Array out;
  out.reserve(info.sessions.size());
  for (const SessionSpan& span : info.sessions) {
    Object s = session_object(span);
    add(s, span);
    out.push_back(Value(std::move(s)));
  }
  return out;
}

// A recorder whose sessions each name one media file.
template <class FileName>
Value media_recorder(const RecordingInfo& info, std::string id, std::string_view type, Object configuration,
                     FileName file_name) {
  Array sessions = recorder_sessions(info, [&](Object& s, const SessionSpan& span) {
    s.insert("outputFilename", Value(file_name(span.index)));
  });
  return Value(Object{{"configuration", Value(std::move(configuration))},
                      {"id", Value(std::move(id))},
                      {"sessions", Value(std::move(sessions))},
                      {"type", Value(type)}});
}

Object display_configuration(const RecordingInfo& info) {
  Object config;
  if (info.crop) {
    Object crop = rect_object(*info.crop);
    crop.insert("yAxis", Value(kYAxis));
    config.insert("cropRect", Value(std::move(crop)));
  }
  config.insert("displayId", Value(info.display_id));
  config.insert("excludeFinderDesktopIcons", Value(info.exclude_desktop_icons));
  Array excluded;
  for (std::uint32_t id : info.excluded_window_ids) excluded.push_back(Value(id));
  config.insert("excludedWindowIds", Value(std::move(excluded)));
  if (!info.bounds_moves.empty()) {
    Array moves;
    for (const auto& [t, x, y] : info.bounds_moves) moves.push_back(Value(Array{Value(t), Value(x), Value(y)}));
    config.insert("vlBoundsMoves", Value(std::move(moves)));
  }
  config.insert("videoCompressionSettings", Value(Object{{"maxKeyFrameInterval", Value(info.max_key_frame_interval)},
                                                         {"quality", Value(info.quality)}}));
  return config;
}

void append_input_recorders(const RecordingInfo& info, bool capture_keystrokes, Array& recorders) {
  recorders.push_back(Value(Object{{"configuration", Value(Object())},
                                   {"cursorImagesFolder", Value(kCursorsFolder)},
                                   {"cursorsInfoFile", Value(kCursorsInfoFile)},
                                   {"id", Value(recorder_id(kInputChannel, "cursor"))},
                                   {"type", Value("cursor")}}));
  Array sessions = recorder_sessions(info, [](Object& s, const SessionSpan& span) {
    auto [keys, clicks, moves] = input_file_names(span.index);
    s.insert("keyStrokesFilename", Value(std::move(keys)));
    s.insert("mouseClicksFilename", Value(std::move(clicks)));
    s.insert("mouseMovesFilename", Value(std::move(moves)));
  });
  recorders.push_back(Value(Object{{"configuration", Value(Object{{"captureKeyStrokes", Value(capture_keystrokes)}})},
                                   {"id", Value(recorder_id(kInputChannel, "input"))},
                                   {"sessions", Value(std::move(sessions))},
                                   {"type", Value("input")}}));
}

void append_display_recorder(const RecordingInfo& info, Array& recorders) {
  const std::string id = recorder_id(kDisplayChannel, "display");
  Array sessions = recorder_sessions(info, [&](Object& s, const SessionSpan& span) {
    s.insert("bounds", Value(rect_object(info.bounds)));
    s.insert("displayRefreshRate", Value(info.refresh_rate));
    s.insert("outputFilename", Value(session_file_name(id, span.index, "m3u8")));
    s.insert("recordingScale", Value(info.recording_scale));
  });
  recorders.push_back(Value(Object{{"configuration", Value(display_configuration(info))},
                                   {"id", Value(id)},
                                   {"sessions", Value(std::move(sessions))},
                                   {"type", Value("display")}}));
}

}  // namespace

json::Value sort_json_keys(json::Value value) { return sort_keys(std::move(value), true); }

json::Object rect_object(const Rect& r) {
  // Value(double) is null for a value that is not finite.
  return Object{{"x", Value(r.x)}, {"y", Value(r.y)}, {"width", Value(r.width)}, {"height", Value(r.height)}};
}

json::Object session_object(const SessionSpan& times) {
  vl_recording::Session session;
  session.duration_ms = times.process_end_ms - times.process_start_ms;
  session.process_time_start_ms = times.process_start_ms;
  session.process_time_end_ms = times.process_end_ms;
  session.unix_start_ms = times.unix_start_ms;
  session.unix_end_ms = times.unix_end_ms;
  // The session record's keys in its order. Unlike the record writer, a time that is not finite
  // is written as null: the document's read-back then fails rather than hiding the fault.
  Object o;
  std::apply([&](const auto&... field) { (o.insert(std::string(field.key), Value(session.*field.member)), ...); },
             json::RecordSpec<vl_recording::Session>::fields);
  return o;
}

json::Value build_metadata(const RecordingInfo& info, std::string_view state) {
  Array recorders;
  if (info.capture_keystrokes) append_input_recorders(info, *info.capture_keystrokes, recorders);
  append_display_recorder(info, recorders);
  for (const AudioChannel& audio : info.audio) {
    Object config;
    if (audio.device_id) config.insert("deviceId", Value(*audio.device_id));
    const std::string id = recorder_id(audio.channel, audio.kind);
    recorders.push_back(media_recorder(info, id, audio.kind, std::move(config), [&](std::uint64_t session) {
      return session_file_name(id, session, "m4a");
    }));
  }
  if (info.camera) {
    const std::string id = recorder_id(info.camera->channel, "camera");
    recorders.push_back(media_recorder(info, id, "camera", Object{{"deviceId", Value(info.camera->device_name)}},
                                       [&](std::uint64_t session) { return session_file_name(id, session, "m3u8"); }));
  }
  Array sessions;
  for (const SessionSpan& span : info.sessions) sessions.push_back(Value(session_object(span)));
  Object top{{"logFilename", Value(kLogFilename)},
             {"zavodaroziveVersion", Value(info.version)},
             {"recorders", Value(std::move(recorders))},
             {"sessions", Value(std::move(sessions))},
             {"state", Value(state)}};
  return sort_json_keys(Value(std::move(top)));
}

std::string metadata_text(const json::Value& document) {
  std::string out;
  out.reserve(128);
  json::append_pretty(out, document);
  return out;
}

vl::Result<RecordingMetadata, RecordingError> write_metadata(const RecordingInfo& info,
                                                             const std::filesystem::path& folder,
                                                             std::string_view state) {
  const Value document = build_metadata(info, state);
  const std::string text = metadata_text(document);
  for (const char* name : {"metadata.json", "metadata-raw.json"}) {
    const std::filesystem::path file = folder / name;
    if (auto ec = replace_file(file, text)) return vl::Err(RecordingError::io_at(file, ec));
  }
  auto read = read_metadata(document);
  if (!read) return vl::Err(RecordingError::json(std::move(read).error()));
  return std::move(*read);
}

}  // namespace vl_recording::metadata
