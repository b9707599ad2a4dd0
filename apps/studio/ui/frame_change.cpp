/*
 * Reduces what a frame drew to one 64-bit number and compares it with the previous frame's to tell
 * whether another frame is needed. after_frame() belongs once after each drawn frame, since it
 * keeps the digest, the window command count and the run of appearing frames for the next call.
 */
#include "ui/frame_change.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string_view>

namespace vorelle::ui {
namespace {

// A window still appearing asks for at most this many frames in a row that change nothing else:
// the toolkit also keeps a window hidden for as long as it is drawn fully transparent.
constexpr int kAppearingFramesAtMost = 3;

class Digest {
 public:
  template <typename T>
  void add_bytes(const T* data, std::size_t count) {
    // Each block is hashed whole and then mixed in, so order counts. std::hash is stable only
    // within one run: digests must not be stored.
    mix(std::hash<std::string_view>{}({reinterpret_cast<const char*>(data), count * sizeof(T)}));
  }
  template <typename T>
  void add(const T& value) {
    add_bytes(&value, 1);
  }
  std::uint64_t value() const { return value_; }

 private:
  void mix(std::uint64_t h) { value_ = (value_ ^ h) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull; }
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

}  // namespace

std::uint64_t frame_digest(const ImDrawData& drawn, const ImGuiContext& toolkit) {
  Digest d;
  d.add(drawn.Valid);
  d.add(drawn.DisplayPos);
  d.add(drawn.DisplaySize);
  for (int i = 0; i < drawn.CmdListsCount; ++i) {
    const ImDrawList& list = *drawn.CmdLists[i];
    d.add_bytes(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size));
    d.add_bytes(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size));
    for (const ImDrawCmd& c : list.CmdBuffer) {
      d.add(c.ClipRect);
      d.add(c.TextureId);
      d.add(c.VtxOffset);
      d.add(c.IdxOffset);
      d.add(c.ElemCount);
      d.add(c.UserCallback);
      d.add(c.UserCallbackData);
    }
  }
  d.add(toolkit.MouseCursor);
  // A pop-up is listed here as soon as it is opened, so it changes the digest before it is drawn.
  for (const ImGuiPopupData& open : toolkit.OpenPopupStack) d.add(open.PopupId);
  return d.value();
}

bool window_still_appearing(const ImGuiContext& toolkit) {
  for (const ImGuiWindow* w : toolkit.Windows)
    if (w->Active && w->Hidden) return true;
  return false;
}

bool FrameChange::after_frame(const ImDrawData& drawn, const ImGuiContext& toolkit, std::uint64_t window_asked,
                              bool had_input) {
  const std::uint64_t digest = frame_digest(drawn, toolkit);
  // The empty optional differs from any digest, so the first frame counts as changed.
  const bool changed = digest != last_digest_ || window_asked != last_window_asked_;
  last_digest_ = digest;
  last_window_asked_ = window_asked;
  if (changed) appearing_frames_ = 0;
  // The counter moves only when nothing changed and a window is hidden: at 0, 1 and 2 it asks for
  // a frame, at 3 no more.
  const bool appearing = !changed && window_still_appearing(toolkit) && appearing_frames_++ < kAppearingFramesAtMost;
  return had_input || changed || appearing;
}

}  // namespace vorelle::ui
