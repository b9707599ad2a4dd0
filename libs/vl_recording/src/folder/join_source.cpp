/*
 * Loads one recording folder into a JoinSource, the form in which the merge code takes both sides
 * of a join. load_join_source parses metadata.json, requires a screen recorder with exactly one
 * session, probes its video and works out the screen rectangle and start time. The member
 * functions and find_recorder then answer from that loaded state, and media_file also checks the
 * disk.
 */
#include "vl_recording/folder/join_source.h"

#include "folder/metadata_reads.h"
#include "vl_core/file_checks.h"
#include "vl_json/object_ops.h"
#include "vl_json/text_reader.h"
#include "vl_recording/file_names.h"
#include "vl_recording/file_read.h"

namespace vl_recording::merge {
namespace {

namespace fs = std::filesystem;
using vl_json::Value;

// The screen recorder: the first entry of type "display" or "window".
const Value* screen_recorder(const Value& metadata) { return reads::first_recorder(metadata, {"display", "window"}); }

// The recorder's configuration as the typed readers of its extension keys take it.
RecorderEntry configuration_entry(const Value& recorder) {
  RecorderEntry entry;
  // A configuration that is missing or not an object leaves the entry's own empty, so the readers
  // below see no keys rather than an error.
  if (const Value* c = recorder.find("configuration"); c && c->is_object()) entry.configuration = c->as_object();
  return entry;
}

}  // namespace

vl::Result<JoinSource, RecordingError> load_join_source(const fs::path& folder, const ScreenProbe& probe) {
  const fs::path metadata_file = folder / "metadata.json";
  auto bytes = read_file(metadata_file);
  if (!bytes) return vl::Err(RecordingError::io_at(metadata_file, std::get<FileError::Io>(bytes.error().kind).source));
  auto parsed = vl_json::parse(*bytes);
  if (!parsed) return vl::Err(RecordingError::json(std::move(parsed).error()));

  JoinSource source;
  source.folder = folder;
  source.metadata = std::move(*parsed);
  // This pointer, and those taken from it below, lead into source.metadata. The metadata must
  // therefore be in its final place before the lookup and stay unchanged until the function is
  // done.
  const Value* recorder = screen_recorder(source.metadata);
  if (!recorder) return vl::Err(RecordingError::invalid_config("the recording has no screen video"));
  const Value* sessions = recorder->find("sessions");
  if (!sessions || !sessions->is_array() || sessions->as_array().size() != 1)
    return vl::Err(RecordingError::invalid_config("a recording that was paused and resumed cannot be joined yet"));
  // Copied out, so the session can be used later without searching the metadata again.
  source.session = sessions->as_array().front();
  const Value* file = source.session.find("outputFilename");
  if (!file || !file->is_string() || !is_single_name(file->as_string()))
    return vl::Err(RecordingError::invalid_config("the screen video has no file"));
  source.screen_file = std::string(file->as_string());

  auto video = probe(folder / source.screen_file);
  if (!video) return vl::Err(std::move(video).error());
  source.video = *video;

  const RecorderEntry entry = configuration_entry(*recorder);
  const Value* bounds = source.session.find("bounds");
  const Value* crop = vl_json::object_get(entry.configuration, "cropRect");
  // The session's bounds win, then the configured crop, then the video's pixel size at the origin.
  // A rectangle without positive width and height counts as absent, so bounds of zero width fall
  // through to the crop.
  if (auto r = bounds ? positive_rect(*bounds) : std::nullopt) {
    source.screen_rect = *r;
  } else if (auto c = crop ? positive_rect(*crop) : std::nullopt) {
    source.screen_rect = *c;
  } else {
    source.screen_rect = {0, 0, double(video->width), double(video->height)};
  }
  source.bounds_moves = bounds_moves(entry);
  source.parts = display_parts(entry);
  // A missing start becomes 0, which makes it the zero point for the offsets in media_file.
  source.session_start_ms = reads::number_at(&source.session, "processTimeStartMs").value_or(0);
  return source;
}

// The recording's own first session is asked before the screen recorder's; 0 means that neither
// has the time.
double JoinSource::start_unix_ms() const {
  const Value* sessions = metadata.find("sessions");
  if (sessions && sessions->is_array() && !sessions->as_array().empty()) {
    if (auto t = reads::number_at(&sessions->as_array().front(), "unixStartMs")) return *t;
  }
  return reads::number_at(&session, "unixStartMs").value_or(0);
}

std::uint64_t JoinSource::next_channel() const { return merge::next_channel(metadata); }

std::optional<MediaFile> JoinSource::media_file(std::initializer_list<std::string_view> types) const {
  const std::optional<Value> recorder = find_recorder(*this, types);
  if (!recorder) return std::nullopt;
  // Not null here, because find_recorder returns only entries that have a first session.
  const Value* first = reads::first_session(&*recorder);
  const Value* name = first->find("outputFilename");
  if (!name || !name->is_string() || !is_single_name(name->as_string())) return std::nullopt;
  if (!vl::is_plain_file(folder / name->as_string())) return std::nullopt;
  // Milliseconds from the start of the screen video: a start of 1250 against 1000 gives 250, and a
  // negative offset means the file began earlier. Without a start time the offset is 0.
  const double offset = reads::number_at(first, "processTimeStartMs").value_or(session_start_ms) - session_start_ms;
  return MediaFile{std::string(name->as_string()), offset};
}

// Unlike reads::first_recorder, this passes over a matching entry without sessions and goes on to
// the next. The entry is returned as a copy, so pointers into it last only as long as the caller
// keeps that copy.
std::optional<Value> find_recorder(const JoinSource& source, std::initializer_list<std::string_view> types) {
  const Value* recorders = source.metadata.find("recorders");
  if (!recorders || !recorders->is_array()) return std::nullopt;
  for (const Value& recorder : recorders->as_array()) {
    const Value* type = recorder.find("type");
    if (!type || !type->is_string()) continue;
    bool wanted = false;
    for (std::string_view t : types) wanted = wanted || type->as_string() == t;
    if (wanted && reads::first_session(&recorder)) return recorder;
  }
  return std::nullopt;
}

JoinScreen join_screen(const JoinSource& source) {
  return {source.video.width, source.video.height, source.video.duration_ms, source.parts, source.screen_rect};
}

}  // namespace vl_recording::merge
