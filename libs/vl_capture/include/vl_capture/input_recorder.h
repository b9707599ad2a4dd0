#pragma once
// The input recorder: every key, button and pointer move of the desktop into the three event
// files of each session ("keystrokes-S.json", "mouseclicks-S.json", "mousemoves-S.json").
//
// Threads: "vl-input-tap" brings the hook up and reports whether it could; "vl-input-hook"
// (the platform's hook) turns each hook event into an InputEvent; "vl-input-writer" owns the
// files and takes the events, the cursor recorder's cursor ids and the Recorder's session
// requests over one channel. Stopping ends the hook too, so a later recording in the same
// process never sees an event twice.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "vl_capture/command_channel.h"
#include "vl_capture/recording_log.h"
#include "vl_capture/win.h"
#include "vl_platform/input_hook.h"
#include "vl_recording/input/event_file.h"

namespace vl_capture {

namespace input {

using vl_recording::input::InputEvent;
using vl_recording::input::SessionEventFiles;

// A key as the hook reports it: its symbol's name, or (unnamed) its code.
struct KeyId {
  std::string name;
  std::uint32_t code = 0;
  friend bool operator==(const KeyId&, const KeyId&) = default;
};

// What the hook callback keeps between events.
struct HookState {
  std::optional<std::pair<double, double>> last_position;  // points
  std::vector<KeyId> pressed;
  std::optional<std::string> held_button;
  bool shift = false, control = false, option = false, command = false;
  bool capture_keystrokes = false;
  std::function<double(double, double)> scale_at;  // the display scale at a pixel
};

// The event for one hook event, or nothing when it is not recorded (a wheel, a key while
// key strokes are off, a click before the pointer has moved). Times are the caller's.
std::optional<InputEvent> convert_hook_event(HookState& state, const vl_platform::HookEvent& event,
                                             double process_time_ms, double unix_time_ms);

// "left" for button 1, "right" for 3, "other" for the rest; nothing for the wheel (4 to 7).
std::optional<std::string> button_name(int button);

}  // namespace input

// Where the writer learns what X cannot tell from events: the pointer position (pixels) and
// the text caret (points). Tests give fakes.
struct InputPlatform {
  std::function<std::optional<std::pair<double, double>>()> pointer;
  std::function<std::optional<std::pair<double, double>>()> caret;
  std::function<double(double, double)> scale_at;
  // Starts the hook with its callback; the hook ends when the returned object is destroyed.
  std::function<vl::Result<std::unique_ptr<vl_platform::InputHook>, std::string>(vl_platform::InputHook::Callback)>
      start_hook;
};
// The X server's pointer, monitors and RECORD hook; no caret.
InputPlatform x11_input_platform();

class InputRecorder final {
 public:
  struct EventMsg {
    input::InputEvent event;
  };
  struct CursorChanged {
    std::string id;
  };
  struct StartSession {
    ReplySender<void> reply;
    std::filesystem::path folder;
    std::uint64_t session = 0;
  };
  struct EndSession {
    ReplySender<void> reply;
  };
  struct Stop {};
  using Message = std::variant<EventMsg, CursorChanged, StartSession, EndSession, Stop>;

  [[nodiscard]] static vl::Result<InputRecorder, RecordingError> start(RecordingLog log, bool capture_keystrokes);
  [[nodiscard]] static vl::Result<InputRecorder, RecordingError> start(RecordingLog log, bool capture_keystrokes,
                                                                       InputPlatform platform);
  InputRecorder(InputRecorder&&) noexcept = default;
  InputRecorder& operator=(InputRecorder&& other) noexcept;
  ~InputRecorder() { stop(); }

  [[nodiscard]] vl::Result<void, RecordingError> start_session(std::uint64_t session,
                                                               const std::filesystem::path& folder);
  [[nodiscard]] vl::Result<void, RecordingError> end_session();
  void stop();

  // Tells the writer the id of the cursor image now shown; dropped once the writer has ended.
  std::function<void(const std::string&)> cursor_id_sink() const;

 private:
  InputRecorder() = default;
  Sender<Message> events_;
  std::stop_source stop_;
  std::shared_ptr<std::unique_ptr<vl_platform::InputHook>> hook_;  // filled by the tap thread
  std::thread tap_;
  std::thread writer_;
};

}  // namespace vl_capture
