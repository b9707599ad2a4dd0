/*
 * Merges the input events and cursors of two recordings into one set of files, and copies the
 * second's cursor images beside the first's. merge_input_and_cursors sets up a clock that places
 * the second recording after the first, cuts and extends each event list, writes it to the work
 * folder and ends with merge_cursors. Recorder entries the first lacks are handed back through
 * new_recorders. copy_cursor_images works on the first's folder directly, and so returns a record
 * with which its copies can be undone.
 */
#include "vl_recording/folder/metadata_merge.h"

#include "folder/metadata_reads.h"
#include "vl_recording/file_names.h"
#include "vl_recording/folder/event_lists.h"

#include <algorithm>
#include <system_error>

namespace vl_recording::merge {
namespace {

namespace fs = std::filesystem;
using vl_json::Value;

constexpr std::string_view kSessionTimes[] = {"durationMs", "processTimeStartMs", "processTimeEndMs", "unixStartMs",
                                              "unixEndMs"};

std::optional<double> number_at(const Value& object, std::string_view key) { return reads::number_at(&object, key); }
using reads::first_session;

// A text of `object` under `key` that may become a file name in the recording folder.
std::optional<std::string> single_name_at(const Value& object, std::string_view key) {
  const Value* v = object.find(key);
  if (!v || !v->is_string() || !is_single_name(v->as_string())) return std::nullopt;
  return std::string(v->as_string());
}

// The object without `key`, the other keys in their order.
Value without(const Value& object, std::string_view key) {
  // The value must be an object; the caller checks this first.
  vl_json::Object kept;
  for (const vl_json::Member& m : object.as_object())
    if (m.key != key) kept.insert(m.key, m.value);
  return Value(std::move(kept));
}

// The second's pointer positions are placed relative to where the first's screen was last, so the
// final bounds move wins over the starting rectangle.
std::pair<double, double> first_end_origin(const JoinSource& first) {
  if (!first.bounds_moves.empty()) return {first.bounds_moves.back().x, first.bounds_moves.back().y};
  return {first.screen_rect.x, first.screen_rect.y};
}

// Relies on the moves being in time order, since the search stops at the first later one. With
// moves at 1000 and 3000, a time of 2000 takes the first move, and 3000 exactly takes the second.
std::pair<double, double> second_origin_at(const JoinSource& second, double t) {
  std::pair<double, double> origin{second.screen_rect.x, second.screen_rect.y};
  for (const BoundsMove& move : second.bounds_moves) {
    if (move.time_ms > t) break;
    origin = {move.x, move.y};
  }
  return origin;
}

struct Clock {
  double join_ms = 0;       // where the second recording begins, on the first's clock
  double second_start = 0;  // the second's start, on its own clock
};

// A second recording's event on the first's clock and screen, or none when it has no time.
std::optional<Value> carried_event(const Value& event, const Clock& clock, const JoinSource& first,
                                   const JoinSource& second, const JoinLayout& layout) {
  if (!event.is_object()) return std::nullopt;
  const std::optional<double> t = number_at(event, "processTimeMs");
  if (!t) return std::nullopt;
  Value moved = event;
  vl_json::Object& o = moved.as_object();
  // With a second start of 5000 and a join at 17000, an event at 5200 lands at 17200.
  const double shifted = (*t - clock.second_start) + clock.join_ms;
  o.insert("processTimeMs", Value(shifted));
  if (const std::optional<double> unix_ms = number_at(event, "unixTimeMs")) {
    // Wall time moves by the same difference as process time, which keeps the gap between the two.
    o.insert("unixTimeMs", Value((shifted + *unix_ms) - *t));
  }
  const std::optional<double> x = number_at(event, "x"), y = number_at(event, "y");
  // Positions are changed only when both are numbers; an event such as a key press passes with its
  // times alone shifted.
  if (x && y) {
    // The lookup takes the unshifted time, as the second's bounds moves are on its own clock.
    const auto [ox, oy] = second_origin_at(second, *t);
    const auto [ex, ey] = first_end_origin(first);
    const auto [ppx, ppy] = layout.points_per_pixel;
    // Screen points become a fraction of the second's screen, then canvas pixels, then points on
    // the first's screen. For x 600, origin 100, width 1000, second size 1920, no offset, 0.5
    // points per pixel and an end origin of 50: 0.5, 960, 480, 530.
    o.insert("x", Value(((*x - ox) / second.screen_rect.width * layout.second_size.first + layout.second_offset.first) *
                            ppx +
                        ex));
    o.insert("y", Value(((*y - oy) / second.screen_rect.height * layout.second_size.second +
                         layout.second_offset.second) *
                            ppy +
                        ey));
  }
  return moved;
}

vl::Result<void, RecordingError> merge_cursors(const JoinSource& first, const JoinSource& second,
                                               const fs::path& work_folder, const Value& joined_metadata,
                                               std::vector<Value>& new_recorders) {
  std::optional<Value> second_cursor = find_recorder(second, {"cursor"});
  if (!second_cursor) {
    // The cursor list does not depend on sessions, so an entry without any still counts.
    if (const Value* any = reads::first_recorder(second.metadata, {"cursor"})) second_cursor = *any;
  }
  if (!second_cursor) return {};
  const Value* joined_cursor = reads::first_recorder(joined_metadata, {"cursor"});

  const std::optional<std::string> joined_name = joined_cursor ? cursors_file_name(*joined_cursor) : std::nullopt;
  std::vector<Value> merged;
  if (joined_name) {
    // The name comes from the joined metadata, but the list itself is still read from the first's
    // folder.
    auto read = read_events(first.folder / *joined_name);
    if (!read) return vl::Err(std::move(read).error());
    merged = std::move(*read);
  }
  if (const std::optional<std::string> second_name = cursors_file_name(*second_cursor)) {
    auto read = read_events(second.folder / *second_name);
    if (!read) return vl::Err(std::move(read).error());
    for (Value& cursor : *read) {
      const Value* id = cursor.find("id");
      // Cursors are matched by id, and a missing id counts as null. The first's cursor wins over a
      // second one with the same id, and repeats within the second list are dropped too, because
      // each accepted cursor joins the list being searched. The id is copied because the cursor
      // may be moved away below.
      const Value wanted = id ? *id : Value(nullptr);
      const bool known = std::any_of(merged.begin(), merged.end(), [&](const Value& m) {
        const Value* other = m.find("id");
        return (other ? *other : Value(nullptr)) == wanted;
      });
      if (!known) merged.push_back(std::move(cursor));
    }
  }
  const std::string written_name = joined_name.value_or(DEFAULT_CURSORS_INFO_FILE());
  if (auto written = write_events(work_folder / written_name, merged); !written) return written;
  // An existing cursor entry already covers the written file; only without one must a new entry
  // name it.
  if (!joined_cursor) {
    new_recorders.push_back(Value(vl_json::Object{{"configuration", Value(vl_json::Object{})},
                                                  {"cursorImagesFolder", Value("cursors")},
                                                  {"cursorsInfoFile", Value(DEFAULT_CURSORS_INFO_FILE())},
                                                  {"id", Value("channel-0-cursor")},
                                                  {"type", Value("cursor")}}));
  }
  return {};
}

}  // namespace

// Time keys the source lacks are written as null, so the session has the full set.
Value session_skeleton(const Value& source, std::string_view output_filename) {
  vl_json::Object session{{"outputFilename", Value(output_filename)}};
  for (std::string_view key : kSessionTimes) {
    const Value* v = source.find(key);
    session.insert(std::string(key), v ? *v : Value(nullptr));
  }
  return Value(std::move(session));
}

// An absent name means the default file, but a name that is present and unusable gives none, so
// callers skip the file instead of reading the default in its place.
std::optional<std::string> cursors_file_name(const Value& recorder) {
  const Value* name = recorder.find("cursorsInfoFile");
  if (!name || !name->is_string()) return DEFAULT_CURSORS_INFO_FILE();
  if (!is_single_name(name->as_string())) return std::nullopt;
  return std::string(name->as_string());
}

vl::Result<void, RecordingError> merge_input_and_cursors(const JoinSource& first, const JoinSource& second,
                                                         const JoinLayout& layout, const fs::path& work_folder,
                                                         const Value& joined_metadata,
                                                         std::vector<Value>& new_recorders) {
  const std::optional<Value> second_input = find_recorder(second, {"input"});
  // Without input in the second recording nothing is written at all, and its cursors are not
  // merged either.
  if (!second_input) return {};
  // find_recorder returns only entries with a first session, so the pointer is not null. The
  // reference leads into second_input, which must stay alive.
  const Value& second_session = *first_session(&*second_input);
  const std::optional<Value> first_input = find_recorder(first, {"input"});
  const Value* first_input_session = first_session(first_input ? &*first_input : nullptr);

  Clock clock;
  clock.second_start = number_at(second_session, "processTimeStartMs").value_or(second.session_start_ms);
  const double first_start = (first_input_session ? number_at(*first_input_session, "processTimeStartMs")
                                                  : std::nullopt)
                                 .value_or(first.session_start_ms);
  // The second begins where the first's video ends, on the process clock of the first's input: a
  // start of 5000 and a video of 12000 ms give 17000.
  clock.join_ms = first_start + first.video.duration_ms;

  // Supplies the event file names, and becomes the session of a new input recorder if the first
  // has none. The skeleton's empty outputFilename is removed again on the next line.
  Value session_template = first_input_session ? *first_input_session : session_skeleton(first.session, "");
  if (session_template.is_object()) session_template = without(session_template, "outputFilename");
  if (session_template.is_null()) session_template = Value(vl_json::Object{});

  for (const EventFileKind& kind : EVENT_FILES) {
    std::string name(kind.default_name);
    if (session_template.is_object()) {
      // The first's own file name is used both for reading and for writing, so metadata that
      // already refers to it stays valid. The second's name is only read from.
      if (std::optional<std::string> named = single_name_at(session_template, kind.session_key)) name = *named;
      session_template.as_object().insert(std::string(kind.session_key), Value(name));
    }
    auto events = read_events(first.folder / name);
    if (!events) return vl::Err(std::move(events).error());
    // Events of the first at or past the join are cut, as they happened after its video ended.
    std::erase_if(*events, [&](const Value& e) {
      const std::optional<double> at = e.is_object() ? number_at(e, "processTimeMs") : std::nullopt;
      return !(at && *at < clock.join_ms);
    });
    if (std::optional<std::string> second_name = single_name_at(second_session, kind.session_key)) {
      auto added = read_events(second.folder / *second_name);
      if (!added) return vl::Err(std::move(added).error());
      for (const Value& event : *added)
        if (auto carried = carried_event(event, clock, first, second, layout)) events->push_back(std::move(*carried));
    }
    // Written for each kind even when the list is empty, so the file named in the session exists.
    if (auto written = write_events(work_folder / name, *events); !written) return written;
  }

  if (!first_input) {
    const Value* configuration = second_input->find("configuration");
    // The template is moved from here, which is fine only because nothing uses it afterwards.
    new_recorders.push_back(Value(vl_json::Object{{"configuration", configuration ? *configuration : Value(nullptr)},
                                                  {"id", Value("channel-0-input")},
                                                  {"sessions", Value(vl_json::Array{std::move(session_template)})},
                                                  {"type", Value("input")}}));
  }
  return merge_cursors(first, second, work_folder, joined_metadata, new_recorders);
}

void CopiedCursorImages::remove() const {
  std::error_code ignored;
  // Files go before the folder, because fs::remove does not delete a folder that still has
  // entries. Errors are ignored, as this is a clean-up with nowhere to report them.
  for (const fs::path& file : files) fs::remove(file, ignored);
  if (made_folder) fs::remove(*made_folder, ignored);  // only when empty again
}

vl::Result<CopiedCursorImages, RecordingError> copy_cursor_images(const JoinSource& first, const JoinSource& second) {
  CopiedCursorImages copied;
  const std::optional<std::string> source_name = cursor_images_folder(second.metadata);
  if (!source_name) return copied;
  const fs::path source = second.folder / *source_name;
  // The fallback "cursors" must match the folder name merge_cursors writes into a new cursor
  // entry, or that entry would point away from the images.
  const fs::path target = first.folder / cursor_images_folder(first.metadata).value_or("cursors");
  std::error_code ec;
  fs::directory_iterator entries(source, ec);
  // A named folder that cannot be opened counts as having no images, not as a failure.
  if (ec) return copied;
  // True only when a folder was created. One that existed already is not recorded, so remove()
  // leaves it alone.
  const bool made = fs::create_directories(target, ec);
  if (ec) return vl::Err(RecordingError::io_at(target, ec));
  if (made) copied.made_folder = target;
  for (const fs::directory_entry& entry : entries) {
    std::error_code type_ec;
    // symlink_status does not follow links, so links are skipped along with folders and entries of
    // unknown type.
    if (entry.symlink_status(type_ec).type() != fs::file_type::regular || type_ec) continue;
    const fs::path to = target / entry.path().filename();
    // An image already under that name stays, just as the first's cursor wins in the merged list.
    if (fs::exists(fs::symlink_status(to, type_ec))) continue;
    if (fs::copy_file(entry.path(), to, fs::copy_options::none, ec); ec) {
      copied.remove();
      return vl::Err(RecordingError::io_at(to, ec));
    }
    // Recorded only once copied, so remove() never touches an image the first recording already
    // had.
    copied.files.push_back(to);
  }
  return copied;
}

}  // namespace vl_recording::merge
