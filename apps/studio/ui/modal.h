#pragma once
// The modal shell the editor's dialogs share (export, presets): a backdrop over the whole window,
// black at alpha 100, that takes the pointer, and above it a framed window centred horizontally
// whose top edge lies 12 % of the screen's height down (24 to 120 px). A click on the backdrop or
// Escape asks the owner to close it; the owner decides. Every modal dialog, this shell's or one
// drawn another way, draws inside a ModalLayer, so that what lies behind it gets no input.

#include "ui/context.h"
#include "ui/painter.h"

#include <string>

namespace vorelle::ui {

struct ModalFrame {
  Rgba fill;
  Rgba border;
  float radius = 10;
  Vec2 margin{22, 18};  // left and right, top and bottom
};

inline constexpr Rgba kModalBackdrop{0, 0, 0, 100};

// The frame's top edge on a screen `screen_height` high.
float modal_top(float screen_height);

// A modal dialog's scope: what is drawn in it gets the input; what is drawn outside every
// layer in a frame after one that drew a layer gets none (Context::behind_modal).
class ModalLayer {
 public:
  explicit ModalLayer(Context& ctx) : ctx_(&ctx) { ctx.enter_modal(); }
  ~ModalLayer() { ctx_->leave_modal(); }
  ModalLayer(const ModalLayer&) = delete;
  ModalLayer& operator=(const ModalLayer&) = delete;

 private:
  Context* ctx_;
};

// A window over the whole main window that draws nothing, for a modal dialog drawn as a window
// of its own right after it (and focused in every frame, so that it stays above): the toolkit's
// windows drawn before it, their fields and their scrolling, no longer get the pointer.
void modal_backdrop(const char* id);

class Modal {
 public:
  // Call at the top level of a frame (outside any window); `id` is the dialog's fixed name.
  Modal(Context& ctx, std::string id, const ModalFrame& frame);
  ~Modal();
  Modal(const Modal&) = delete;
  Modal& operator=(const Modal&) = delete;

  // The contents go between construction and destruction while this is true.
  bool visible() const { return visible_; }
  // A click on the backdrop, or Escape, in this frame.
  bool should_close() const { return should_close_; }
  // Escape in this frame (one of should_close's reasons), for a dialog whose backdrop does not
  // close every screen of it.
  bool escaped() const { return escaped_; }
  // The frame's inner rectangle as laid out last frame (its size follows the contents).
  Rect content() const { return content_; }

 private:
  Context* ctx_;
  ModalLayer layer_;
  bool visible_ = false;
  bool should_close_ = false;
  bool escaped_ = false;
  int style_pushed_ = 0, colors_pushed_ = 0;
  Rect content_{};
};

}  // namespace vorelle::ui
