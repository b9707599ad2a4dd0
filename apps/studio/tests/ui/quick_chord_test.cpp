// Ctrl+A let go within a frame, read by the kit's text fields: twenty chords, each followed by
// a letter, cut into frames every way the window system may cut them, and once from outside with
// xdotool while slow frames run.
#include "scoped_env.h"
#include "support/kit_frames.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "ui/runner.h"
#include "widgets/text_fields.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <functional>
#include <thread>

namespace vorelle::ui {
namespace {

using namespace std::chrono_literals;

constexpr int kLeftCtrl = 341;
constexpr const char* kStart = "Chapter 3";

// The field under test, drawn into the kit's window.
using DrawField = std::function<Response(Context&, std::string&)>;
struct FieldCase {
  const char* name;
  DrawField draw;
};
const FieldCase kFields[] = {
    {"single line", [](Context& ctx, std::string& s) { return widgets::text_field(ctx, s, "Chapter title"); }},
    {"multi-line", [](Context& ctx, std::string& s) { return widgets::text_field_multiline(ctx, s, "Ask", 3); }},
};

// Ctrl+A as the window system reports it: each key's event after the modifiers held before it,
// so Ctrl's own release still carries Ctrl. `ctrl_up_first`: Ctrl goes up before the A, as
// xdotool and a quick hand let go of a chord.
std::vector<InputEvent> chord(bool ctrl_up_first) {
  const ev::Modifiers none{}, ctrl{.ctrl = true};
  if (ctrl_up_first)
    return {none, ev::Key{kLeftCtrl, true}, ctrl, ev::Key{key::A, true}, ctrl, ev::Key{kLeftCtrl, false},
            none, ev::Key{key::A, false}};
  return {none, ev::Key{kLeftCtrl, true}, ctrl, ev::Key{key::A, true}, ctrl, ev::Key{key::A, false},
          ctrl, ev::Key{kLeftCtrl, false}};
}

std::vector<InputEvent> letter(char c) {
  const int code = 'A' + (c - 'a');
  return {ev::Modifiers{}, ev::Key{code, true}, ev::Text{char32_t(c)}, ev::Modifiers{}, ev::Key{code, false}};
}

// The frames a chord and its letter arrive in: how many of the chord's events the first frame
// holds (the rest come in the next one), and whether the letter comes with them or in a frame
// of its own after them.
struct Cut {
  const char* name;
  bool ctrl_up_first;
  std::size_t first_frame;
  bool letter_with_chord;
};
constexpr Cut kCuts[] = {
    {"the chord in one frame", false, 8, false},
    {"the chord in one frame, Ctrl up first", true, 8, false},
    {"Ctrl down, then the rest", false, 2, false},
    {"Ctrl down, then the rest with Ctrl up first", true, 2, false},
    {"the chord and the letter in one frame, Ctrl up first", true, 8, true},
    {"Ctrl down, then the rest and the letter, Ctrl up first", true, 2, true},
};

TEST(QuickChord, EveryCtrlAWithinAFrameSelectsTheWholeField) {
  for (const FieldCase& field : kFields) {
    for (const Cut& cut : kCuts) {
      SCOPED_TRACE(std::string(field.name) + ": " + cut.name);
      testing::KitFrames f;
      std::string text = kStart;
      Response drawn;
      f.body = [&](Context& ctx) { drawn = field.draw(ctx, text); };
      f.frame();
      f.click(drawn.rect.center());  // the caret at the end, nothing selected
      ASSERT_TRUE(drawn.has_focus);
      for (int i = 0; i < 20; ++i) {
        const char c = static_cast<char>('b' + i);
        std::vector<InputEvent> events = chord(cut.ctrl_up_first);
        const std::vector<InputEvent> typed = letter(c);
        if (cut.letter_with_chord) events.insert(events.end(), typed.begin(), typed.end());
        const auto at = events.begin() + std::ptrdiff_t(cut.first_frame);
        f.frame({events.begin(), at});
        f.frame({at, events.end()});
        if (!cut.letter_with_chord) f.frame(typed);
        for (int settle = 0; settle < 3; ++settle) f.frame();
        EXPECT_EQ(text, std::string(1, c)) << "after chord " << i + 1;
        if (text != std::string(1, c)) break;
      }
    }
  }
}

// A window of the display's own with the field holding the keyboard, its frames as slow as an
// editor's on a loaded machine, so key events pile up between them; xdotool types twenty
// "Ctrl+A, letter" pairs. Every text the field held after the first letter is one letter.
TEST(QuickChord, CtrlAFromXdotoolSelectsEveryTime) {
  const auto display = testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  struct Drive : AppHooks {
    std::string text = kStart;
    std::vector<std::string>* seen = nullptr;
    std::vector<std::string> keys;
    int frames = 0;
    std::jthread presser;
    std::atomic<bool> typed{false};
    std::optional<Clock::time_point> typed_seen;
    void update(Context& ctx) override {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(400, 200));
      ImGui::Begin("field", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      if (frames < 3) ImGui::SetKeyboardFocusHere();
      widgets::text_field(ctx, text, "Chapter title");
      ImGui::End();
      if (seen->empty() || seen->back() != text) seen->push_back(text);
      std::this_thread::sleep_for(40ms);
      ctx.request_repaint();
      if (++frames == 5)
        presser = std::jthread([this] {
          std::vector<std::string> args{"mousemove", "200", "100"};
          args.insert(args.end(), keys.begin(), keys.end());
          vorelle::testing::xdotool(args);
          typed = true;
        });
      if (!typed) return;
      // The frames work through the events piled up meanwhile, a few frames a chord: they end
      // with the last letter, or the test ends a while after xdotool is done.
      if (!typed_seen) typed_seen = Clock::now();
      if (text == "u" || Clock::now() - *typed_seen > 30s) ctx.send(cmd::Close{});
    }
  };
  std::vector<std::string> seen;
  NativeOptions opts;
  opts.title = "quick chords";
  opts.inner_size = {400, 200};
  auto failure = run_native(opts, [&](CreationContext&) -> std::unique_ptr<AppHooks> {
    auto d = std::make_unique<Drive>();
    d->seen = &seen;
    // Ctrl down a moment before the A, so that a frame comes between them, then the A with Ctrl's
    // release, as a hand quick on the second key lets go.
    for (int i = 0; i < 20; ++i)
      d->keys.insert(d->keys.end(), {"keydown", "ctrl", "sleep", "0.06", "keydown", "a", "keyup", "ctrl", "keyup", "a",
                                     "key", std::string(1, char('b' + i))});
    return d;
  });
  ASSERT_FALSE(failure) << failure.value_or("");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), kStart);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i].size(), 1u) << "held \"" << seen[i] << "\"";
  EXPECT_EQ(seen.back(), "u");
}

}  // namespace
}  // namespace vorelle::ui
