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

void Context::enter_modal() {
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
  feeder_.feed(io, std::move(input.events));
  if (feeder_.has_pending()) repaint_->request();
  const Vec2 size = input.screen_size.value_or(window_->inner_size());
  io.DisplaySize = ImVec2(size.x, size.y);
  dropped_ = std::move(input.dropped_files);
  consumed_keys_.clear();
  close_requested_ = std::exchange(close_pending_, false);
  close_cancelled_ = false;
  modal_on_screen_ = std::exchange(modal_drawn_, false);
  modal_depth_ = 0;
  ++frame_;
  ImGui::NewFrame();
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

bool Context::end_frame() {
  interaction_.end_frame();
  // The pointing hand over interactive widgets, unless a widget asked for its own cursor.
  if (interaction_.wants_resize_cursor() && ImGui::GetMouseCursor() == ImGuiMouseCursor_Arrow)
    ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
  else if ((interaction_.wants_hand_cursor() || ImGui::IsAnyItemHovered()) && ImGui::GetMouseCursor() == ImGuiMouseCursor_Arrow)
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  ImGui::Render();
  return close_requested_ && !close_cancelled_;
}

}  // namespace vorelle::ui
