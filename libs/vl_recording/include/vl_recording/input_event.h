#pragma once
// Input events of a recording folder: one JSON array per kind and session
// ("mousemoves-0.json", "mouseclicks-0.json", "keystrokes-0.json").

#include "vl_core/result.h"
#include "vl_recording/file_error.h"
#include "vl_json/record.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vl_recording {

struct InputEvent {
  std::string type;  // "mouseMoved", "mouseDragged", "mouseDown", "mouseUp", "keyDown", "keyUp"
  double process_time_ms = 0;
  double unix_time_ms = 0;
  std::optional<double> x;
  std::optional<double> y;
  std::vector<std::string> active_modifiers;
  std::optional<std::string> cursor_id;
  std::optional<std::string> button;
  std::optional<std::string> character;
  std::optional<std::uint32_t> key_code;
  std::optional<bool> is_a_repeat;
  std::optional<double> caret_x;
  std::optional<double> caret_y;
  vl_json::Object extra;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

}  // namespace vl_recording

namespace vl_json {

template <>
struct RecordSpec<vl_recording::InputEvent> {
  using InputEvent = vl_recording::InputEvent;
  static constexpr std::string_view name = "InputEvent";
  static constexpr auto extra = &InputEvent::extra;
  static constexpr auto fields = vl_json::Fields{
      required("type", &InputEvent::type),
      required("processTimeMs", &InputEvent::process_time_ms),
      required("unixTimeMs", &InputEvent::unix_time_ms),
      optional("x", &InputEvent::x).omitted_when_absent(),
      optional("y", &InputEvent::y).omitted_when_absent(),
      defaulted("activeModifiers", &InputEvent::active_modifiers, [] { return std::vector<std::string>(); }),
      optional("cursorId", &InputEvent::cursor_id).omitted_when_absent(),
      optional("button", &InputEvent::button).omitted_when_absent(),
      optional("character", &InputEvent::character).omitted_when_absent(),
      optional("keyCode", &InputEvent::key_code).omitted_when_absent(),
      optional("isARepeat", &InputEvent::is_a_repeat).omitted_when_absent(),
      optional("caretX", &InputEvent::caret_x).omitted_when_absent(),
      optional("caretY", &InputEvent::caret_y).omitted_when_absent(),
  };
};

}  // namespace vl_json

namespace vl_recording {

struct RecorderSession;

// The events of one input recorder session, each list in its file's order.
struct SessionInputEvents {
  std::vector<InputEvent> mouse_moves;
  std::vector<InputEvent> mouse_clicks;
  std::vector<InputEvent> key_strokes;
  friend bool operator==(const SessionInputEvents&, const SessionInputEvents&) = default;
};

// The events of one event file; Io or Json errors carry the file's path.
vl::Result<std::vector<InputEvent>, FileError> read_input_events_file(const std::filesystem::path& file);
// No name, or no such entry in the folder, gives an empty list; otherwise the file's events. A
// name that leads outside the folder is refused (Io error, `outside_folder_error`).
vl::Result<std::vector<InputEvent>, FileError> load_event_file(const std::filesystem::path& folder,
                                                           const std::optional<std::string>& name);
inline vl::Result<std::vector<InputEvent>, FileError> read_optional_event_file(const std::filesystem::path& folder,
                                                                           const std::optional<std::string>& name) {
  return load_event_file(folder, name);
}
// The session's mouse moves, then clicks, then key strokes; the first failing file is the result
// and the files after it are not opened.
vl::Result<SessionInputEvents, FileError> load_input_events(const std::filesystem::path& folder,
                                                        const RecorderSession& session);

}  // namespace vl_recording
