#include "ui/context.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <utility>

namespace vorelle::ui {

namespace {

// The kept pairs of the widget memory, saved and read with the toolkit's settings file.
void install_kept_pairs(WidgetMemory& memory) {
  ImGuiSettingsHandler h;
  h.TypeName = "Vorelle";
  h.TypeHash = ImHashStr("Vorelle");
  h.UserData = &memory;
  h.ReadOpenFn = [](ImGuiContext*, ImGuiSettingsHandler* self, const char* name) -> void* {
    return std::string_view(name) == "Kept" ? self->UserData : nullptr;
  };
  h.ReadLineFn = [](ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line) {
    static_cast<WidgetMemory*>(entry)->read_kept_line(line);
  };
  h.WriteAllFn = [](ImGuiContext*, ImGuiSettingsHandler* self, ImGuiTextBuffer* out) {
    const std::string lines = static_cast<WidgetMemory*>(self->UserData)->kept_lines();
    if (lines.empty()) return;
    out->append("[Vorelle][Kept]\n");
    out->append(lines.c_str());
    out->append("\n");
  };
  ImGui::GetCurrentContext()->SettingsHandlers.push_back(h);
}

// The text field holding the keyboard, if one does.
std::uint32_t text_field_with_keyboard() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  return g.ActiveId != 0 && g.InputTextState.ID == g.ActiveId ? g.ActiveId : 0;
}

// A toolkit popup (a menu, a combo's list, a popover) drawn in this frame.
bool popup_drawn() {
  for (const ImGuiPopupData& open : ImGui::GetCurrentContext()->OpenPopupStack)
    if (open.Window && open.Window->Active) return true;
  return false;
}

// How many frames a field has to take the keyboard back; each is asked for at once.
constexpr int kReturnFrames = 3;

}  // namespace

Context::Context(Window& window, std::shared_ptr<RepaintSignal> repaint, ImFontAtlas* atlas)
    : imgui_(ImGui::CreateContext(atlas)), window_(&window), repaint_(std::move(repaint)) {
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the runner decides where the widget memory lives
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  install_key_map(io);
  install_kept_pairs(widget_memory_);
}

Context::~Context() { ImGui::DestroyContext(imgui_); }

void Context::make_current() const { ImGui::SetCurrentContext(imgui_); }

void Context::send(WindowCommand command) {
  ++window_asked_;
  if (std::holds_alternative<cmd::Close>(command)) {
    close_pending_ = true;
    repaint_->request();
  }
  window_->send(std::move(command));
}

Theme Context::effective_theme() const {
  switch (theme_preference) {
    case ThemePreference::Dark: return Theme::Dark;
    case ThemePreference::Light: return Theme::Light;
    case ThemePreference::System: return system_theme.value_or(Theme::Dark);
  }
  return Theme::Dark;
}

bool Context::key_pressed(int code) const {
  return !behind_modal() && !consumed_keys_.contains(code) && ImGui::IsKeyPressed(code, false);
}

void Context::begin_layers() {
  // The press that opened a menu took the keyboard from the field before the menu came; a menu
  // or dialog that replaces one just closed takes over the field being given it back.
  keyboard_owner_ = text_field_with_keyboard();
  if (keyboard_owner_ == 0) keyboard_owner_ = returning_;
  if (keyboard_owner_ == 0) keyboard_owner_ = pressed_from_;
  returning_ = 0;
}

void Context::enter_modal() {
  if (!modal_on_screen_ && !modal_drawn_ && !popup_on_screen_) begin_layers();
  ++modal_depth_;
  modal_drawn_ = true;
  interaction_.set_blocked(behind_modal());
}

void Context::leave_modal() {
  --modal_depth_;
  interaction_.set_blocked(behind_modal());
}

ev::Modifiers Context::key_modifiers(int code) const {
  const ImGuiIO& io = ImGui::GetIO();
  return feeder_.press_modifiers(code).value_or(ev::Modifiers{io.KeyCtrl, io.KeyShift, io.KeyAlt, io.KeySuper});
}

bool Context::consume_key(int code) {
  if (!key_pressed(code)) return false;
  consumed_keys_.insert(code);
  return true;
}

void Context::begin_frame(RawInput& input) {
  make_current();
  ImGuiIO& io = ImGui::GetIO();
  // Input held back from the frame before acts in this one as much as input that just came:
  // a click pressed and let go within one frame is released here.
  frame_had_input_ = !input.events.empty() || !input.dropped_files.empty() || feeder_.has_pending();
  feeder_.feed(io, std::move(input.events));
  // Letters typed while the field was being given the keyboard back come before this frame's.
  if (!returning_text_.empty()) {
    // A plain copy: the toolkit's own vector copies an empty queue through memcpy from null.
    const std::vector<ImWchar> typed(io.InputQueueCharacters.begin(), io.InputQueueCharacters.end());
    io.InputQueueCharacters.resize(0);
    for (const char32_t c : std::exchange(returning_text_, {})) io.AddInputCharacter(static_cast<unsigned>(c));
    for (const ImWchar c : typed) io.InputQueueCharacters.push_back(c);
  }
  typed_.clear();
  if (returning_ != 0)
    for (const ImWchar c : io.InputQueueCharacters) typed_.push_back(c);
  if (feeder_.has_pending()) repaint_->request();
  const Vec2 size = input.screen_size.value_or(window_->inner_size());
  io.DisplaySize = ImVec2(size.x, size.y);
  dropped_ = std::move(input.dropped_files);
  consumed_keys_.clear();
  close_requested_ = std::exchange(close_pending_, false);
  close_cancelled_ = false;
  frame_had_input_ = frame_had_input_ || close_requested_;
  modal_on_screen_ = std::exchange(modal_drawn_, false);
  modal_depth_ = 0;
  ++frame_;
  ImGui::NewFrame();
  for (int button = 0; button < 3; ++button)
    if (ImGui::IsMouseClicked(button)) pressed_from_ = held_field_;
  // The pop-ups as they were drawn in the frame on screen.
  std::vector<Rect> popups;
  for (const ImGuiPopupData& open : ImGui::GetCurrentContext()->OpenPopupStack)
    if (const ImGuiWindow* w = open.Window; w && w->WasActive)
      popups.push_back({{w->Pos.x, w->Pos.y}, {w->Pos.x + w->Size.x, w->Pos.y + w->Size.y}});
  interaction_.set_popups(std::move(popups));
  const bool pointer_known = ImGui::IsMousePosValid();
  interaction_.begin_frame({io.MousePos.x, io.MousePos.y}, pointer_known, io.MouseDown[0], ImGui::IsMouseClicked(0),
                           ImGui::IsMouseReleased(0), io.MouseDragThreshold);
  interaction_.set_clicks(ImGui::IsMouseClicked(1), ImGui::IsMouseDoubleClicked(0));
  interaction_.set_blocked(behind_modal());
  widget_memory_.begin_frame();
}

void Context::return_keyboard() {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const bool popup = popup_drawn();
  if (popup && !popup_on_screen_ && !modal_on_screen_ && !modal_drawn_) begin_layers();
  const bool layers_before = modal_on_screen_ || popup_on_screen_, layers_now = modal_drawn_ || popup;
  popup_on_screen_ = popup;
  held_field_ = text_field_with_keyboard();
  // The pointer's press is over once its button is up and its release seen.
  bool pointer_busy = false;
  for (int button = 0; button < 3; ++button)
    pointer_busy = pointer_busy || g.IO.MouseDown[button] || ImGui::IsMouseReleased(button);
  if (!pointer_busy) pressed_from_ = 0;
  if (layers_before && !layers_now) {
    // The last dialog or menu closed: the keyboard's navigation stays where the opener left it,
    // but shows no ring there (the keys go to the field given back, or to the program's own).
    g.NavDisableHighlight = true;
    returning_ = std::exchange(keyboard_owner_, 0);
    returning_frames_ = kReturnFrames;
  }
  if (returning_ == 0) return;
  // Given back in this frame: the field drops what was typed in the frame the keyboard's
  // navigation activates it in, so those letters come again in the next frame.
  if (g.ActiveId == returning_ && g.ActiveIdSource != ImGuiInputSource_Mouse) returning_text_ += typed_;
  // Given back, taken by another item meanwhile, or gone. The press that closed a menu may still
  // be held: the item under it holds the toolkit's active id meanwhile, and the field waits.
  const bool taken = g.ActiveId != 0 && (!pointer_busy || g.ActiveId == returning_ || text_field_with_keyboard() != 0);
  if (taken || (!pointer_busy && returning_frames_-- == 0)) {
    returning_ = 0;
    return;
  }
  // Activated by the toolkit when the field is drawn in the next frame, as the keyboard's
  // navigation activates a field for typing.
  g.NavNextActivateId = returning_;
  g.NavNextActivateFlags = ImGuiActivateFlags_PreferInput;
  for (const ImWchar c : g.IO.InputQueueCharacters) returning_text_.push_back(c);
  request_repaint();
}

bool Context::end_frame() {
  interaction_.end_frame();
  return_keyboard();
  // The pointing hand over interactive widgets, unless a widget asked for its own cursor.
  if (interaction_.wants_resize_cursor() && ImGui::GetMouseCursor() == ImGuiMouseCursor_Arrow)
    ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
  else if ((interaction_.wants_hand_cursor() || ImGui::IsAnyItemHovered()) && ImGui::GetMouseCursor() == ImGuiMouseCursor_Arrow)
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  ImGui::Render();
  if (frame_change_.after_frame(*ImGui::GetDrawData(), *imgui_, window_asked_, frame_had_input_)) repaint_->request();
  return close_requested_ && !close_cancelled_;
}

}  // namespace vorelle::ui
