/*
 * Tests how mouse, key and cursor changes become the event files of a recording's sessions. The
 * first test feeds hook events straight to the conversion; the next ones drive an InputRecorder
 * through a made-up platform whose hook callback the test calls itself. The last one uses a real X
 * server and xdotool. Results are compared as short text lines, with positions already divided by
 * the display's scale. An event reaches a file only while a session is open, but what happens
 * before it still sets the position and the cursor that the session starts with.
 */
#include "vl_capture/input_recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "test_folder.h"
#include "vl_recording/input_event.h"
#include "vl_platform/xvfb_server.h"

namespace vl_capture {
namespace {

using vl_platform::HookEvent;
using Kind = HookEvent::Kind;
using testing::fresh_folder;
using testing::read_text;

HookEvent move(int x, int y) {
  HookEvent e;
  e.kind = Kind::PointerMove;
  e.x = x;
  e.y = y;
  return e;
}
HookEvent button(Kind kind, int b) {
  HookEvent e;
  e.kind = kind;
  e.button = b;
  return e;
}
// All keys share one keycode, so the tests tell them apart by keysym alone. Text is left empty for
// modifiers and for key releases, which is why those show '' as their character.
HookEvent key(Kind kind, std::uint32_t keysym, std::string text = {}) {
  HookEvent e;
  e.kind = kind;
  e.keysym = keysym;
  e.keycode = 38;
  e.text = std::move(text);
  return e;
}

// Type, button, position and modifiers of each recorded event, in one line each.
std::string brief(const std::optional<input::InputEvent>& e) {
  // A dash stands for a hook event that yields no input event.
  if (!e) return "-";
  std::string s = e->type;
  if (e->button) s += " " + *e->button;
  // Only x is checked, so this relies on x and y being set together. The fraction of a position is
  // dropped.
  if (e->x) s += " " + std::to_string(int(*e->x)) + "," + std::to_string(int(*e->y));
  if (e->character) s += " '" + *e->character + "'";
  // Mouse events leave this unset, so they show neither word.
  if (e->is_a_repeat) s += *e->is_a_repeat ? " repeat" : " first";
  for (const auto& m : e->active_modifiers) s += " +" + m;
  return s;
}

// The steps share one HookState and depend on their order. A button before any move gives nothing,
// as there is no position yet. At x 1000 the scale is 2, so 1000,600 becomes 500,300. A move with
// a button held is a drag. A second press of A without a release is a repeat. Modifiers are listed
// in a fixed order, not in the order pressed: command goes down before option but is listed after
// it.
TEST(HookEvents, BecomeInputEventsWithButtonsModifiersAndRepeats) {
  input::HookState state;
  state.capture_keystrokes = true;
  state.scale_at = [](double x, double) { return x >= 1000 ? 2.0 : 1.0; };  // a display at 200 % from x 1000
  const std::pair<HookEvent, std::string> steps[] = {
      {button(Kind::ButtonDown, 1), "-"},  // no position seen yet
      {button(Kind::ButtonUp, 1), "-"},
      {move(200, 100), "mouseMoved 200,100"},
      {button(Kind::ButtonDown, 1), "mouseDown left 200,100"},
      {move(210, 100), "mouseDragged left 210,100"},
      {button(Kind::ButtonUp, 1), "mouseUp left 210,100"},
      {button(Kind::ButtonDown, 4), "-"},  // the wheel
      {button(Kind::ButtonDown, 3), "mouseDown right 210,100"},
      {button(Kind::ButtonUp, 3), "mouseUp right 210,100"},
      {button(Kind::ButtonDown, 2), "mouseDown other 210,100"},
      {button(Kind::ButtonUp, 2), "mouseUp other 210,100"},
      {move(1000, 600), "mouseMoved 500,300"},
      {key(Kind::KeyDown, 0xffe1), "keyDown '' first +shift"},
      {key(Kind::KeyDown, 'A', "A"), "keyDown 'A' first +shift"},
      {key(Kind::KeyDown, 'A', "A"), "keyDown 'A' repeat +shift"},
      {key(Kind::KeyUp, 'A'), "keyUp '' first +shift"},
      {key(Kind::KeyDown, 0xffe3), "keyDown '' first +shift +control"},
      {key(Kind::KeyDown, 0xffeb), "keyDown '' first +shift +control +command"},
      {key(Kind::KeyDown, 0xffe9), "keyDown '' first +shift +control +option +command"},
      {key(Kind::KeyUp, 0xffe1), "keyUp '' first +control +option +command"},
      {move(10, 10), "mouseMoved 10,10 +control +option +command"},
  };
  for (const auto& [event, expected] : steps) {
    SCOPED_TRACE(expected);
    EXPECT_EQ(brief(input::convert_hook_event(state, event, 1, 2)), expected);
  }
  // Key strokes off: no key events, but the modifiers still count for the mouse.
  input::HookState quiet;
  EXPECT_FALSE(input::convert_hook_event(quiet, key(Kind::KeyDown, 0xffe1), 1, 2));
  // No scale_at is set on this state, and the position comes through undivided.
  EXPECT_EQ(brief(input::convert_hook_event(quiet, move(5, 5), 1, 2)), "mouseMoved 5,5 +shift");
}

// A hook the test drives: the callback the recorder installs is handed out.
struct FakeHook : vl_platform::InputHook {};

// Stands in for the desktop: the test sets the caret and calls fire as the hook would. The
// platform's functions hold a pointer to this object, so it must stay in place and outlive the
// recorder that uses them.
struct Driven {
  // Empty until InputRecorder::start has called start_hook.
  vl_platform::InputHook::Callback fire;
  std::pair<double, double> pointer{40, 30};
  std::optional<std::pair<double, double>> caret;
  // Differs from the positions the tests fire, so a result of 20,15 would show that the pointer
  // was asked instead.
  InputPlatform platform() {
    InputPlatform p;
    p.pointer = [this] { return std::optional(pointer); };
    p.caret = [this] { return caret; };
    // Every position is halved: a hook move to 100,100 is recorded as 50,50.
    p.scale_at = [](double, double) { return 2.0; };
    p.start_hook = [this](vl_platform::InputHook::Callback cb) -> vl::Result<std::unique_ptr<vl_platform::InputHook>, std::string> {
      fire = std::move(cb);
      return std::unique_ptr<vl_platform::InputHook>(std::make_unique<FakeHook>());
    };
    return p;
  }
};

// An unreadable file counts as a failure but gives an empty list, so the caller's comparison still
// runs.
std::vector<input::InputEvent> events_of(const std::filesystem::path& file) {
  auto read = vl_recording::read_input_events_file(file);
  EXPECT_TRUE(read) << file;
  return read ? *read : std::vector<input::InputEvent>{};
}

// Adds the cursor and the caret to each line, which the conversion test has no use for.
std::vector<std::string> briefs(const std::vector<input::InputEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(brief(e) + (e.cursor_id ? " @" + *e.cursor_id : "") +
                                             (e.caret_x ? " caret" : ""));
  return out;
}

// Session 0 begins with a made-up move to 50,50, the halved position of the move fired before it.
// The cursor change while the button is held is written as a drag at the same place. Session 1
// gets no events of its own and shows what a session holds by itself.
TEST(InputRecorder, SessionsGetTheirFilesWithTheMadeUpFirstMoveAndCursorChanges) {
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  Driven hook;
  auto input = InputRecorder::start(log, true, hook.platform());
  ASSERT_TRUE(input) << input.error().fmt();
  auto sink = input->cursor_id_sink();
  hook.fire(move(100, 100));  // no session: dropped, but the position is known
  sink("iBeam");              // no session: only the id changes
  ASSERT_TRUE(input->start_session(0, dir));
  hook.fire(button(Kind::ButtonDown, 1));
  sink("pointingHand");
  hook.fire(button(Kind::ButtonUp, 1));
  // The caret is known before both key events, yet only the release is expected to carry it.
  hook.caret = std::pair{7.0, 8.0};
  hook.fire(key(Kind::KeyDown, 'x', "x"));
  hook.fire(key(Kind::KeyUp, 'x'));
  ASSERT_TRUE(input->end_session());
  EXPECT_TRUE(input->end_session());  // nothing open: still fine
  ASSERT_TRUE(input->start_session(1, dir));
  // Session 1 is still open here, so stop() has to finish its files; they are read below. The
  // second call must do no harm.
  input->stop();
  input->stop();

  EXPECT_EQ(briefs(events_of(dir / "mousemoves-0.json")),
            (std::vector<std::string>{"mouseMoved 50,50 @iBeam", "mouseDragged left 50,50 @pointingHand"}));
  EXPECT_EQ(briefs(events_of(dir / "mouseclicks-0.json")),
            (std::vector<std::string>{"mouseDown left 50,50 @iBeam", "mouseUp left 50,50 @pointingHand"}));
  EXPECT_EQ(briefs(events_of(dir / "keystrokes-0.json")),
            (std::vector<std::string>{"keyDown 'x' first", "keyUp '' first caret"}));
  // The cursor set during session 0 carries over to the next session's first move.
  EXPECT_EQ(briefs(events_of(dir / "mousemoves-1.json")), (std::vector<std::string>{"mouseMoved 50,50 @pointingHand"}));
  // A session without key strokes still gets its file, holding an empty list.
  EXPECT_EQ(read_text(dir / "keystrokes-1.json"), "[\n]");
  EXPECT_EQ(input->start_session(2, dir).error().fmt(), "capture: input writer stopped");
  // Flushed before reading, so that the line looked for has reached the file.
  log.flush();
  EXPECT_NE(read_text(dir / kLogFileName).find("Event tap created. captureKeyStrokes=true"), std::string::npos);
}

// Both cases fail in start_hook, and its text decides the error: kNoDisplay means the display is
// gone, while another text is told as a missing permission.
TEST(InputRecorder, AHookThatCannotStartIsAMissingPermissionUnlessTheDisplayWentAway) {
  struct Case {
    std::string hook_failure;
    std::string error;
  };
  const Case cases[] = {
      {"no RECORD", "missing permission: inputMonitoring"},
      {std::string(vl_platform::InputHook::kNoDisplay), "capture: the display was lost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook_failure);
    const auto dir = fresh_folder();
    InputPlatform p;
    p.start_hook = [&](vl_platform::InputHook::Callback) -> vl::Result<std::unique_ptr<vl_platform::InputHook>, std::string> {
      return vl::Err(c.hook_failure);
    };
    auto input = InputRecorder::start(RecordingLog::open(dir).value(), true, p);
    ASSERT_FALSE(input);
    EXPECT_EQ(input.error().fmt(), c.error);
  }
}

// A failed ASSERT leaves this function but not the test that called it.
void run(std::vector<std::string> args) {
  vl_platform::Command cmd{"xdotool", std::move(args)};
  auto done = vl_platform::run_to_completion(cmd);
  ASSERT_TRUE(done);
  ASSERT_EQ(done->exit_code, 0u) << done->stderr_bytes;
}

// Waits until the hook has passed on at least `count` events (false after 10 s).
bool wait_for_events(const std::atomic<int>& seen, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Both rounds use the same display and log. If the first recorder's hook lived on after stop(), or
// the second one hooked twice, events could appear more than once in the lists below.
TEST(InputRecorder, RecordsTheDesktopsEventsOnceAlsoInASecondRecording) {
  vl_platform::XvfbServer x{"1920x1080x24"};
  ASSERT_TRUE(x.ok());
  const auto dir = fresh_folder();
  auto log = RecordingLog::open(dir).value();
  for (int recording = 0; recording < 2; ++recording) {
    SCOPED_TRACE(recording);
    const auto folder = dir / std::to_string(recording);
    std::filesystem::create_directories(folder);
    // The hook's events are counted as they reach the writer's queue, so the session ends after
    // all of them however late a busy machine delivers them.
    auto seen = std::make_shared<std::atomic<int>>(0);
    InputPlatform platform = x11_input_platform();
    // The original start_hook is copied into the capture before the assignment replaces it; looked
    // up later, it would be this wrapper calling itself.
    platform.start_hook = [seen, start = platform.start_hook](vl_platform::InputHook::Callback callback) {
      return start([seen, callback](const vl_platform::HookEvent& e) {
        // Passed on first and counted after, so a count of n means that n events have been handed
        // to the recorder.
        callback(e);
        ++*seen;
      });
    };
    auto input = InputRecorder::start(log, true, platform);
    ASSERT_TRUE(input) << input.error().fmt();
    // Gives the recorder a known position before the session, which becomes its made-up first
    // move. In the second round the pointer still stands at 200,100, so this is a real move again.
    run({"mousemove", "10", "10"});
    ASSERT_TRUE(wait_for_events(*seen, 1));
    ASSERT_TRUE(input->start_session(0, folder));
    run({"mousemove", "200", "100", "click", "1", "type", "ab"});
    // The count runs on from the move before the session, hence 1 + 7 = 8.
    ASSERT_TRUE(wait_for_events(*seen, 1 + 7));  // a move, a click's two and two keys' four
    ASSERT_TRUE(input->end_session());
    input->stop();

    EXPECT_EQ(briefs(events_of(folder / "mousemoves-0.json")),
              (std::vector<std::string>{"mouseMoved 10,10 @arrow", "mouseMoved 200,100 @arrow"}));
    EXPECT_EQ(briefs(events_of(folder / "mouseclicks-0.json")),
              (std::vector<std::string>{"mouseDown left 200,100 @arrow", "mouseUp left 200,100 @arrow"}));
    EXPECT_EQ(briefs(events_of(folder / "keystrokes-0.json")),
              (std::vector<std::string>{"keyDown 'a' first", "keyUp '' first", "keyDown 'b' first", "keyUp '' first"}));
    // The files as the format has them: one compact object per line, keys in byte order.
    const std::string clicks = read_text(folder / "mouseclicks-0.json");
    // Compares the first 48 characters, exactly the length of the expected text, which stops
    // inside a key name before the values that follow.
    EXPECT_EQ(clicks.substr(0, 48), "[\n{\"activeModifiers\":[],\"button\":\"left\",\"cursorI");
    EXPECT_EQ(clicks.substr(clicks.size() - 2), "\n]");
  }
}

}  // namespace
}  // namespace vl_capture
