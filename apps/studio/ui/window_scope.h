#pragma once
// Scopes for the toolkit's window pairs. ImGui requires End (EndChild) after every Begin
// (BeginChild), whatever Begin returned; `visible` says whether the window's content is worth
// drawing (false when it is collapsed or clipped away).

#include <imgui.h>

namespace vorelle::ui {

class WindowScope {
 public:
  explicit WindowScope(const char* name, ImGuiWindowFlags flags = 0, bool* open = nullptr)
      : visible(ImGui::Begin(name, open, flags)) {}
  ~WindowScope() { ImGui::End(); }
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;

  const bool visible;
};

class ChildWindowScope {
 public:
  ChildWindowScope(const char* id, ImVec2 size, bool border = false, ImGuiWindowFlags flags = 0)
      : visible(ImGui::BeginChild(id, size, border, flags)) {}
  ~ChildWindowScope() { ImGui::EndChild(); }
  ChildWindowScope(const ChildWindowScope&) = delete;
  ChildWindowScope& operator=(const ChildWindowScope&) = delete;

  const bool visible;
};

}  // namespace vorelle::ui
