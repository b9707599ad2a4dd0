#include "vl_capture/input_recorder.h"

#include <chrono>

#include "take_over.h"
#include "vl_capture/recorder_thread.h"
#include "vl_core/overloaded.h"
#include "vl_platform/display_loss.h"

namespace vl_capture {
namespace {

using input::InputEvent;

constexpr std::string_view kInputComponent = "InputRecorder";
constexpr std::string_view kInputWriterStopped = "input writer stopped";
constexpr auto kReadyWait = std::chrono::seconds(5);

struct WriterState {
  RecordingLog log;
  bool capture_keystrokes = false;
  std::string cursor_id{cursor_default()};
  std::optional<input::SessionEventFiles> files;
  std::optional<std::pair<double, double>> last_position;
  std::optional<std::string> held_button;
  InputPlatform platform;

  static std::string_view cursor_default() { return "arrow"; }

  std::optional<std::pair<double, double>> pointer_points() const {
    if (!platform.pointer) return std::nullopt;
    auto p = platform.pointer();
    if (!p) return std::nullopt;
    const double s = platform.scale_at ? platform.scale_at(p->first, p->second) : 1.0;
    return std::pair{p->first / s, p->second / s};
  }

  void write(const InputEvent& e) {
    if (!files) return;
    if (auto r = files->write(e); !r) log.warning(kInputComponent, "Could not write event: " + r.error().fmt());
  }

  InputEvent made_up(std::string type, std::pair<double, double> at) const {
    InputEvent e;
    e.type = std::move(type);
    e.x = at.first;
    e.y = at.second;
    e.cursor_id = cursor_id;
    e.process_time_ms = process_time_ms();
    e.unix_time_ms = unix_time_ms();
    return e;
  }

  void event(InputEvent e) {
    if (e.x && e.y) last_position = std::pair{*e.x, *e.y};
    if (e.type == "keyUp" || e.type == "keyDown") {
      if (!capture_keystrokes) return;
      if (e.type == "keyUp" && files && platform.caret) {
        if (auto caret = platform.caret()) {
          e.caret_x = caret->first;
          e.caret_y = caret->second;
        }
      }
    }
    if (e.type == "mouseUp") held_button.reset();
    if (e.type == "mouseDown") held_button = e.button;
    if (e.x) e.cursor_id = cursor_id;
    write(e);
  }

  void cursor_changed(std::string id) {
    cursor_id = std::move(id);
    if (!files) return;
    const auto at = last_position ? last_position : pointer_points();
    if (!at) return;
    InputEvent e = made_up(held_button ? "mouseDragged" : "mouseMoved", *at);
    if (held_button) e.button = held_button;
    write(e);
  }

  vl::Result<void, RecordingError> finish() {
    if (!files) return {};
    auto open = std::move(*files);
    files.reset();
    return open.finish();
  }

  void start_session(InputRecorder::StartSession& m) {
    if (auto r = finish(); !r) {
      m.reply.send(vl::Err(std::move(r).error()));
      return;
    }
    auto created = input::SessionEventFiles::create(m.folder, m.session);
    if (!created) {
      m.reply.send(vl::Err(std::move(created).error()));
      return;
    }
    files.emplace(std::move(*created));
    if (auto at = last_position ? last_position : pointer_points()) {
      last_position = at;
      write(made_up("mouseMoved", *at));
    }
    m.reply.send(Reply<void>{});
  }
};

void writer_loop(WriterState s, Receiver<InputRecorder::Message> rx) {
  while (auto m = rx.recv()) {
    const bool go_on = std::visit(vl::Overloaded{
                                      [&](InputRecorder::EventMsg& e) { s.event(std::move(e.event)); return true; },
                                      [&](InputRecorder::CursorChanged& c) { s.cursor_changed(std::move(c.id)); return true; },
                                      [&](InputRecorder::StartSession& c) { s.start_session(c); return true; },
                                      [&](InputRecorder::EndSession& c) { c.reply.send(s.finish()); return true; },
                                      [&](InputRecorder::Stop&) { return false; },
                                  },
                                  *m);
    if (!go_on) break;
  }
  if (auto r = s.finish(); !r) s.log.warning(kInputComponent, "Could not close event files: " + r.error().fmt());
}

}  // namespace

InputPlatform x11_input_platform() {
  InputPlatform p;
  const auto monitors = std::make_shared<const std::vector<win::MonitorInfo>>(win::list_monitors());
  p.scale_at = [monitors](double x, double y) { return win::scale_at_point(*monitors, x, y); };
  // The writer thread alone asks for the pointer, over a connection of its own.
  std::shared_ptr<vl_platform::Desktop> desktop = vl_platform::open_x11_desktop();
  p.pointer = [desktop]() -> std::optional<std::pair<double, double>> {
    if (!desktop) return std::nullopt;
    auto at = desktop->pointer();
    if (!at) return std::nullopt;
    return std::pair<double, double>{double(at->first), double(at->second)};
  };
  p.caret = [] { return win::caret_position(); };
  p.start_hook = [](vl_platform::InputHook::Callback callback) {
    return vl_platform::InputHook::start(std::move(callback), "vl-input-hook");
  };
  return p;
}

vl::Result<InputRecorder, RecordingError> InputRecorder::start(RecordingLog log, bool capture_keystrokes) {
  return start(std::move(log), capture_keystrokes, x11_input_platform());
}

vl::Result<InputRecorder, RecordingError> InputRecorder::start(RecordingLog log, bool capture_keystrokes,
                                                               InputPlatform platform) {
  InputRecorder r;
  auto [tx, rx] = channel<Message>();
  r.hook_ = std::make_shared<std::unique_ptr<vl_platform::InputHook>>();
  auto [ready_tx, ready_rx] = channel<std::optional<std::string>>();  // the hook's failure, if any

  input::HookState hook_state;
  hook_state.capture_keystrokes = capture_keystrokes;
  hook_state.scale_at = platform.scale_at;
  vl_platform::InputHook::Callback callback = [state = std::move(hook_state), events = tx,
                                               stop = r.stop_.get_token()](const vl_platform::HookEvent& e) mutable {
    if (stop.stop_requested()) return;
    // The event keeps the server's time for it, however late it reaches us.
    const auto now = std::chrono::steady_clock::now();
    const double late_ms =
        e.at.time_since_epoch().count() == 0 ? 0.0 : std::chrono::duration<double, std::milli>(now - e.at).count();
    auto event = input::convert_hook_event(state, e, process_time_ms() - late_ms, unix_time_ms() - late_ms);
    if (event) (void)events.send(Message{EventMsg{std::move(*event)}});
  };
  auto tap = try_spawn_named("vl-input-tap", [start_hook = platform.start_hook, callback = std::move(callback),
                                              slot = r.hook_, ready = std::move(ready_tx)]() mutable {
    auto hook = start_hook ? start_hook(std::move(callback))
                           : vl::Result<std::unique_ptr<vl_platform::InputHook>, std::string>(vl::Err(std::string()));
    std::optional<std::string> failure;
    if (hook) {
      *slot = std::move(*hook);
    } else {
      failure = std::move(hook).error();
    }
    (void)ready.send(std::move(failure));
  });
  if (!tap) return vl::Err(std::move(tap).error());
  r.tap_ = std::move(*tap);
  const std::optional<std::optional<std::string>> failed =
      ready_rx.recv_until(std::chrono::steady_clock::now() + kReadyWait);
  if (!failed || *failed) {
    r.stop();  // joins the tap thread and drops a hook that came up late
    // The display the recording began on that cannot be reached now went away as it started.
    if (vl_platform::display_lost() || (failed && **failed == vl_platform::InputHook::kNoDisplay))
      return vl::Err(RecordingError{RecordingError::Capture{"the display was lost"}});
    return vl::Err(RecordingError{RecordingError::MissingPermission{"inputMonitoring"}});
  }
  WriterState state{log, capture_keystrokes, "arrow", std::nullopt, std::nullopt, std::nullopt, std::move(platform)};
  auto writer = try_spawn_named("vl-input-writer", [state = std::move(state), rx = std::move(rx)]() mutable {
    writer_loop(std::move(state), std::move(rx));
  });
  if (!writer) return vl::Err(std::move(writer).error());
  r.writer_ = std::move(*writer);
  r.events_ = std::move(tx);
  log.notice(kInputComponent, std::string("Event tap created. captureKeyStrokes=") + (capture_keystrokes ? "true" : "false"));
  return r;
}

InputRecorder& InputRecorder::operator=(InputRecorder&& other) noexcept { return take_over(*this, std::move(other)); }

vl::Result<void, RecordingError> InputRecorder::start_session(std::uint64_t session,
                                                              const std::filesystem::path& folder) {
  return request<void>(events_, std::string(kInputWriterStopped), [&](ReplySender<void> reply) {
    return Message{StartSession{std::move(reply), folder, session}};
  });
}

vl::Result<void, RecordingError> InputRecorder::end_session() {
  return request<void>(events_, std::string(kInputWriterStopped),
                       [&](ReplySender<void> reply) { return Message{EndSession{std::move(reply)}}; });
}

void InputRecorder::stop() {
  stop_.request_stop();
  (void)events_.send(Message{Stop{}});
  if (tap_.joinable()) tap_.join();
  if (hook_) hook_->reset();  // ends the hook thread: no event of this recording reaches a later one
  if (writer_.joinable()) writer_.join();
}

std::function<void(const std::string&)> InputRecorder::cursor_id_sink() const {
  return [events = events_](const std::string& id) { (void)events.send(Message{CursorChanged{id}}); };
}

}  // namespace vl_capture
