/*
 * Reads, writes and trims the JSON arrays of events that a recording keeps in files.
 * cut_input_events takes the file names from the input recorder's first session, loads each list
 * with read_events, drops what lies past the cut and hands the rest to write_events under the same
 * name in the destination folder.
 */
#include "vl_recording/folder/event_lists.h"

#include "folder/metadata_reads.h"
#include "vl_core/file_checks.h"
#include "vl_core/replace_file.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_recording/file_names.h"
#include "vl_recording/file_read.h"
#include "vl_recording/input/event_file.h"

#include <optional>
#include <string>

namespace vl_recording::merge {
namespace {

namespace fs = std::filesystem;

using reads::first_recorder;
using reads::first_session;
using reads::number_at;

}  // namespace

// A path that does not exist gives an empty list, so callers need no check of their own. Other
// read errors, bad JSON and a top level that is not an array are errors.
vl::Result<std::vector<vl_json::Value>, RecordingError> read_events(const fs::path& path) {
  auto bytes = read_file(path);
  if (!bytes) {
    const auto& io = std::get<FileError::Io>(bytes.error().kind);
    if (io.source == std::errc::no_such_file_or_directory || io.source == std::errc::not_a_directory) {
      return std::vector<vl_json::Value>{};
    }
    return vl::Err(RecordingError::io_at(path, io.source));
  }
  auto parsed = vl_json::parse(*bytes);
  if (!parsed) return vl::Err(RecordingError::json(std::move(parsed).error()));
  if (!parsed->is_array()) {
    return vl::Err(RecordingError::json(vl_json::Error{"invalid type: " + vl_json::describe(*parsed) + ", expected a sequence"}));
  }
  return std::move(parsed->as_array());
}

vl::Result<void, RecordingError> write_events(const fs::path& path, const std::vector<vl_json::Value>& events) {
  std::string text(input::kListOpen);
  text.append(input::kBeforeFirst);
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i > 0) text.append(input::kBetween);
    vl_json::append_compact(text, events[i]);
  }
  text.append(input::kListClose);
  // Replaced whole: a full disk or a kill as it is written leaves the old list or the new one.
  if (const std::error_code ec = vl::replace_file(path, text)) return vl::Err(RecordingError::io_at(path, ec));
  return {};
}

vl::Result<void, RecordingError> cut_input_events(const fs::path& source, const fs::path& destination,
                                                  const vl_json::Value& metadata, double kept_ms) {
  const vl_json::Value* input = first_recorder(metadata, {"input"});
  if (!input) return {};
  const vl_json::Value* session = first_session(input);
  std::optional<double> start = number_at(session, "processTimeStartMs");
  // Without a start time of its own, the input session is taken to begin with the screen
  // recorder's first session. With neither there is no way to place the cut, and nothing is
  // written.
  if (!start) start = number_at(first_session(first_recorder(metadata, {"display", "window"})), "processTimeStartMs");
  if (!start) return {};
  // kept_ms counts from the session start, while events carry absolute process times: a start of
  // 5000 and 2000 kept cut at 7000, so an event at 6999 stays and one at 7000 goes.
  const double cut_ms = *start + kept_ms;

  for (const EventFileKind& kind : EVENT_FILES) {
    if (!session || !session->is_object()) break;
    const vl_json::Value* name = session->find(kind.session_key);
    if (!name || !name->is_string() || !is_single_name(name->as_string())) continue;
    const fs::path file = source / std::string(name->as_string());
    if (!vl::is_plain_file(file)) continue;
    auto events = read_events(file);
    if (!events) return vl::Err(std::move(events).error());
    std::erase_if(*events, [&](const vl_json::Value& event) {
      const std::optional<double> at = event.is_object() ? number_at(&event, "processTimeMs") : std::nullopt;
      // Negated as a whole so that an event without a numeric time is dropped too.
      return !(at && *at < cut_ms);
    });
    if (auto written = write_events(destination / std::string(name->as_string()), *events); !written) return written;
  }
  return {};
}

}  // namespace vl_recording::merge
