#pragma once
// Whether a frame just drawn leaves the screen settled. The loop paints only on demand, yet much
// of what a frame starts shows in the frames after it: a pop-up opened by a click is measured in
// one frame and drawn in the next, a dialog or a new view replaces the old one a frame later, a
// window asked to grow is drawn at its new size once the window system has it. Rather than every
// widget asking for those frames, the frame is compared with the one before: one that drew
// something else, asked the window for something, or left a toolkit window still appearing is
// followed by another, until a frame changes nothing.

#include <cstdint>
#include <optional>

struct ImDrawData;
struct ImGuiContext;

namespace vorelle::ui {

// What a frame showed, reduced to a number: every vertex, index, clip and texture of its draw
// lists, the mouse cursor's shape and the pop-ups open.
std::uint64_t frame_digest(const ImDrawData& drawn, const ImGuiContext& toolkit);

// True while a toolkit window is being shown for the first time and not drawn yet (the toolkit
// measures an auto-sized window, a pop-up among them, before it draws it).
bool window_still_appearing(const ImGuiContext& toolkit);

class FrameChange {
 public:
  // After a frame: true when another frame is wanted. `window_asked` counts the window commands
  // sent so far; `had_input` is whether the frame handled input, whose effects the toolkit shows
  // one frame later.
  bool after_frame(const ImDrawData& drawn, const ImGuiContext& toolkit, std::uint64_t window_asked, bool had_input);

 private:
  std::optional<std::uint64_t> last_digest_;
  std::uint64_t last_window_asked_ = 0;
  int appearing_frames_ = 0;  // in a row, with nothing else changed
};

}  // namespace vorelle::ui
