#include "ui/input.h"

#include <imgui.h>

#include <set>

namespace vorelle::ui {

void install_key_map(ImGuiIO& io) {
  static constexpr std::pair<ImGuiKey, int> kMap[] = {
      {ImGuiKey_Tab, key::Tab},         {ImGuiKey_LeftArrow, key::Left}, {ImGuiKey_RightArrow, key::Right},
      {ImGuiKey_UpArrow, key::Up},      {ImGuiKey_DownArrow, key::Down}, {ImGuiKey_PageUp, key::PageUp},
      {ImGuiKey_PageDown, key::PageDown}, {ImGuiKey_Home, key::Home},    {ImGuiKey_End, key::End},
      {ImGuiKey_Insert, key::Insert},   {ImGuiKey_Delete, key::Delete},  {ImGuiKey_Backspace, key::Backspace},
      {ImGuiKey_Space, key::Space},     {ImGuiKey_Enter, key::Enter},    {ImGuiKey_Escape, key::Escape},
      {ImGuiKey_KeyPadEnter, key::KeypadEnter}, {ImGuiKey_A, key::A},    {ImGuiKey_C, key::C},
      {ImGuiKey_V, key::V},             {ImGuiKey_X, key::X},            {ImGuiKey_Y, key::Y},
      {ImGuiKey_Z, key::Z},
  };
  for (const auto& [k, code] : kMap) io.KeyMap[k] = code;
}

namespace {
// GLFW's codes of the Shift, Ctrl, Alt and Super keys, left and right: pressing one changes the
// modifiers it is read with, so it is not a press that holds them.
constexpr int kFirstModifierKey = 340, kLastModifierKey = 347;
bool is_modifier_key(int code) { return code >= kFirstModifierKey && code <= kLastModifierKey; }
}  // namespace

void drop_presses(RawInput& input) {
  std::erase_if(input.events, [](const InputEvent& e) {
    if (const auto* b = std::get_if<ev::Button>(&e)) return b->down;
    if (const auto* k = std::get_if<ev::Key>(&e)) return k->down;
    return std::holds_alternative<ev::Text>(e) || std::holds_alternative<ev::Scroll>(e);
  });
  input.dropped_files.clear();
}

std::optional<ev::Modifiers> InputFeeder::press_modifiers(int code) const {
  const auto it = presses_.find(code);
  if (it == presses_.end()) return std::nullopt;
  return it->second;
}

void InputFeeder::feed(ImGuiIO& io, std::vector<InputEvent> events) {
  for (InputEvent& e : events) pending_.push_back(std::move(e));
  std::set<int> buttons_changed, keys_changed;
  bool moved = false, pressed = false;
  scroll_ = {};
  presses_.clear();
  while (!pending_.empty()) {
    const InputEvent& e = pending_.front();
    if (const auto* b = std::get_if<ev::Button>(&e)) {
      if (b->button < 0 || b->button >= IM_ARRAYSIZE(io.MouseDown)) {
        pending_.pop_front();
        continue;
      }
      // A release waits for the frame after a move: a widget follows a drag only in frames where
      // it is held, so moves and the release gathered into one slow frame would drop the drag.
      if (moved && !b->down) break;
      if (!buttons_changed.insert(b->button).second) break;  // the next frame sees this one
      io.MouseDown[b->button] = b->down;
      pressed = pressed || b->down;
    } else if (const auto* k = std::get_if<ev::Key>(&e)) {
      if (k->code >= 0 && k->code < IM_ARRAYSIZE(io.KeysDown)) {
        if (!keys_changed.insert(k->code).second) break;
        io.KeysDown[k->code] = k->down;
        if (k->down) presses_[k->code] = {io.KeyCtrl, io.KeyShift, io.KeyAlt, io.KeySuper};
        pressed = pressed || (k->down && !is_modifier_key(k->code));
      }
    } else if (const auto* m = std::get_if<ev::PointerMoved>(&e)) {
      // The toolkit reads a press or release where the pointer is in that frame: a move after
      // one waits, or a fast drag would start (or end) where the pointer got to instead.
      if (!buttons_changed.empty()) break;
      io.MousePos = ImVec2(m->position.x, m->position.y);
      moved = true;
    } else if (std::holds_alternative<ev::PointerGone>(e)) {
      io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    } else if (const auto* mod = std::get_if<ev::Modifiers>(&e)) {
      // The toolkit reads a press with the frame's modifiers: once a key other than a modifier
      // or a button went down, a change of them waits, or a chord let go within the frame would
      // act as its bare key.
      if (pressed && *mod != ev::Modifiers{io.KeyCtrl, io.KeyShift, io.KeyAlt, io.KeySuper}) break;
      io.KeyCtrl = mod->ctrl;
      io.KeyShift = mod->shift;
      io.KeyAlt = mod->alt;
      io.KeySuper = mod->super;
    } else if (const auto* t = std::get_if<ev::Text>(&e)) {
      io.AddInputCharacter(static_cast<unsigned>(t->scalar));
    } else if (const auto* s = std::get_if<ev::Scroll>(&e)) {
      io.MouseWheelH += s->delta.x / kPointsPerWheelNotch;
      io.MouseWheel += s->delta.y / kPointsPerWheelNotch;
      scroll_.x += s->delta.x;
      scroll_.y += s->delta.y;
    }
    pending_.pop_front();
  }
}

}  // namespace vorelle::ui
