#include "app/editor/panels/agent/composer.h"

#include "app/base/widgets.h"
#include "app/editor/editor_view.h"
#include "app/editor/panels/agent/model_menu.h"
#include "ui/input.h"
#include "ui/text_focus.h"
#include "vl_core/unicode.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/frame.h"
#include "widgets/rows.h"
#include "widgets/text_fields.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace vorelle::agent {
namespace {

namespace role = widgets::theme::role;

constexpr std::uint32_t kPromptId = 0xa6e7f1e1, kComposerId = 0xa6e7f1e2;
constexpr std::uint8_t kSendIcon = 43, kStopIcon = 41;
constexpr float kPromptMaxHeight = 180, kButtonSide = 30;
constexpr ui::Rgba kNoBorder{0, 0, 0, 0};

void queue_entry(ui::Context& ctx, const editor::EditorView& view, std::optional<std::size_t>& removal,
                 std::size_t index, std::string_view text, float width, const widgets::theme::Palette& p) {
  ui::Painter& pt = widgets::painter();
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const std::string_view label = index == 0 ? "Next" : "Queued";
  const ui::Vec2 label_size = widgets::text_size(11, label);
  const ui::Vec2 button = widgets::icon_button_size(12);
  const ui::Vec2 text_size = widgets::text_size(13, "Ag");
  const float row_h = std::max({label_size.y, button.y, text_size.y});
  pt.text({origin.x, origin.y + (row_h - label_size.y) / 2}, 11, p.colors[role::FaintText], label);

  ImGui::SetCursorScreenPos(ImVec2(origin.x + width - button.x, origin.y + (row_h - button.y) / 2));
  const ui::Response remove =
      widgets::icon_button(ctx, widgets::Icon::Close, 12, "Remove from the queue", p.colors[role::Text],
                           widgets::id_from("agent queue remove", std::to_string(index)));
  view.controls["agent queue remove " + std::to_string(index)] = remove.rect;
  if (remove.clicked) removal = index;

  // The request's first line, cut to the room between the label and the button.
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  const float left = origin.x + label_size.x + gap, right = origin.x + width - button.x - gap;
  const widgets::FittedLabel fitted = widgets::fit_label(
      text.substr(0, text.find('\n')), std::max(1.0f, right - left),
      [&](std::string_view s) { return pt.measure_text(13, s).x; });
  const ui::Vec2 shown = pt.measure_text(13, fitted.text);
  const ui::Rect text_rect{{right - shown.x, origin.y + (row_h - shown.y) / 2},
                           {right, origin.y + (row_h + shown.y) / 2}};
  pt.text(text_rect.min, 13, p.colors[role::MutedText], fitted.text);
  const ui::Response hover =
      ctx.interaction().interact(widgets::id_from("agent queue text", std::to_string(index)), text_rect, false);
  widgets::hover_text(hover, text);
  view.controls["agent queue " + std::to_string(index)] = text_rect;
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(width, row_h));
}

}  // namespace

bool prompt_focused(const AgentPanel& panel) {
  return panel.layout.prompt_id != 0 && ImGui::GetActiveID() == panel.layout.prompt_id;
}

void queue_list(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel) {
  const widgets::theme::Palette p = widgets::palette();
  std::optional<std::size_t> removal;
  for (std::size_t i = 0; i < panel.queue.size(); ++i) {
    widgets::framed({p.colors[role::Raised], kNoBorder, 0, 4, {10, 10, 5, 5}},
                    [&](float width) { queue_entry(ctx, view, removal, i, panel.queue[i], width, p); });
    widgets::space(4);
  }
  if (removal && *removal < panel.queue.size())
    panel.queue.erase(panel.queue.begin() + static_cast<std::ptrdiff_t>(*removal));
}

bool take_enter(ui::Context& ctx, const AgentPanel& panel) {
  if (!prompt_focused(panel)) return false;
  for (const int code : {ui::key::Enter, ui::key::KeypadEnter}) {
    const ui::ev::Modifiers mods = ctx.key_modifiers(code);
    if (mods.shift || mods.ctrl || mods.super || !ctx.consume_key(code)) continue;
    ui::hide_key_from_fields(code);
    return true;
  }
  return false;
}

void composer(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel, bool& send) {
  const widgets::theme::Palette p = widgets::palette();
  // A press anywhere in the frame gives the field the keyboard, as a press in the field does; the
  // buttons inside it, drawn later, win their own. The frame's place is the last frame's.
  const ui::Response around = ctx.interaction().interact(kComposerId, panel.layout.composer, false);
  if (around.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !prompt_focused(panel))
    panel.focus_request = true;
  const ui::Rgba border = prompt_focused(panel) ? p.colors[role::FaintText] : p.colors[role::Border];
  // The send button keeps the margin of the model button on the left.
  const ui::Rect frame = widgets::framed({p.colors[role::Raised], border, 1, 7, {12, 12, 10, 8}}, [&](float width) {
    const float right = ImGui::GetCursorScreenPos().x + width;
    const float line = ImGui::GetTextLineHeight();
    const auto lines = static_cast<unsigned>(std::count(panel.message.begin(), panel.message.end(), '\n') + 1);
    const unsigned rows = std::clamp(lines, 2u, static_cast<unsigned>(kPromptMaxHeight / line));
    // The request stands until the field has the focus: a request made in the frame the tab
    // opens can miss, the toolkit counting the focusable items of a layout still settling.
    // The toolkit keeps its own copy of the text while the field has the focus: a text the
    // panel changed (a sent or queued request, the queue put back) is shown by focusing anew.
    if (prompt_focused(panel) && panel.message != panel.layout.field_text) {
      ImGui::ClearActiveID();
      panel.focus_request = true;
    }
    if (panel.focus_request) ImGui::SetKeyboardFocusHere();
    const ui::Response field = widgets::text_field_multiline_contents(
        ctx, panel.message, kPromptId, panel.running() ? kWorkingHint : kIdleHint, p.colors[role::Text],
        p.colors[role::FaintText], rows, width);
    panel.layout.prompt_id = ImGui::GetItemID();
    if (field.has_focus) panel.focus_request = false;
    // The toolkit gives the focus a frame or two after the request: those frames are drawn now,
    // not at the next key press.
    if (panel.focus_request) ctx.request_repaint();
    panel.layout.field_text = panel.message;
    view.controls["agent prompt"] = field.rect;
    widgets::space(8);
    composer_bottom_row(ctx, view, panel, send, right);
  });
  view.controls["agent composer"] = frame;
  panel.layout.composer = frame;
}

void send_controls(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel, bool& send,
                   ui::Vec2 right_centre) {
  const bool has_text = !vl::unicode::trim(panel.message).empty();
  const float top = right_centre.y - kButtonSide / 2;
  float x = right_centre.x - kButtonSide;
  if (!panel.running()) {
    const ui::Response r = base::composer_button(ctx, {x, top}, kSendIcon, has_text,
                                                    "Send (Enter) \u00B7 Shift+Enter for a new line");
    view.controls["agent send"] = r.rect;
    if (r.clicked && has_text) send = true;
    return;
  }
  const ui::Response stop = base::composer_button(
      ctx, {x, top}, kStopIcon, true, "Stop (the step in progress finishes first; queued messages wait)");
  view.controls["agent stop"] = stop.rect;
  if (stop.clicked) panel.turn->request_stop();
  if (!has_text) return;
  x -= kButtonSide + ImGui::GetStyle().ItemSpacing.x;
  const ui::Response queue =
      base::composer_button(ctx, {x, top}, kSendIcon, false, "Queue: runs when the agent is done (Enter)");
  view.controls["agent queue"] = queue.rect;
  if (queue.clicked) send = true;
}

void send_prompt(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel) {
  std::string request(vl::unicode::trim(panel.message));
  if (request.empty()) return;
  if (panel.running()) {
    panel.queue.push_back(std::move(request));
    panel.message.clear();
    return;
  }
  panel.hold_queue = false;
  start_agent_turn(panel, view, ctx, std::move(request));
}

}  // namespace vorelle::agent
