/*
 * Draws the chat: the suggestions while it is empty, otherwise its items, and below either the
 * working indicator while a turn runs. Heights measured in one frame let the next step over items
 * outside the clip rectangle, which keeps a long chat cheap without changing its scroll length.
 * Those heights live in the panel's ChatLayout and hold for one width only. A clicked suggestion
 * is handed back to the caller, so the items are not changed while they are being drawn.
 */
#include "app/editor/panels/agent/conversation_view.h"

#include "app/base/shaped_text.h"
#include "app/base/shortcut_text.h"
#include "app/editor/editor_view.h"
#include "app/editor/panels/agent/panel_header.h"
#include "ui/textures.h"
#include "widgets/area.h"
#include "widgets/frame.h"
#include "widgets/rows.h"

#include <imgui.h>

#include <algorithm>

namespace vorelle::agent {
namespace {

namespace role = widgets::theme::role;

constexpr float kToolStepSize = 12.5f, kLabelSize = 13;

// The model's and the user's words, shaped where their script needs it, wrapping at `width`.
void chat_text(const editor::EditorView& view, ChatLayout& layout, std::string_view text, ui::Rgba color,
               float width) {
  // The toolkit takes the wrap position in window coordinates, not as a width, so the cursor's x
  // is added.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  base::shaped_text(view.images.store(), layout.shaped, text, ui::toolkit_color(color));
  ImGui::PopTextWrapPos();
}

// The user's request in a bubble.
void user_bubble(const editor::EditorView& view, ChatLayout& layout, std::string_view text,
                 const widgets::theme::Palette& p) {
  widgets::framed({p.colors[role::HoverBg], {0, 0, 0, 0}, 0, 4, {10, 10, 7, 7}},
                  [&](float inner) { chat_text(view, layout, text, p.colors[role::Text], inner); });
}

void tool_step(std::string_view text, bool failed, const widgets::theme::Palette& p) {
  const ui::Rgba dot = failed ? p.colors[role::Danger] : p.colors[role::AccentHover];
  const ui::Rgba ink = failed ? p.colors[role::Danger] : p.colors[role::FaintText];
  ui::Painter& pt = widgets::painter();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float avail = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  const float text_x = 10 + ImGui::GetStyle().ItemSpacing.x;
  const float wrap = std::max(1.0f, avail - text_x);
  const ui::Vec2 ts = pt.measure_text(kToolStepSize, text, wrap);
  const float h = std::max(14.0f, ts.y);
  pt.fill_circle({at.x + 5, at.y + std::min(h, 14.0f) / 2}, 2.5f, dot);
  pt.text({at.x + text_x, at.y + std::max(0.0f, (14 - ts.y) / 2)}, kToolStepSize, ink, text, std::nullopt, wrap);
  // The painter does not move the layout cursor, so this reserves the row; without it the next
  // item would be drawn over the step.
  ImGui::Dummy(ImVec2(avail, h));
}

void chat_item(const editor::EditorView& view, ChatLayout& layout, const ChatItem& item,
               const widgets::theme::Palette& p) {
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  switch (item.kind) {
    case ChatItem::Kind::User:
      user_bubble(view, layout, item.text, p);
      break;
    case ChatItem::Kind::Reply:
      chat_text(view, layout, item.text, p.colors[role::Text], width);
      break;
    case ChatItem::Kind::ToolStep:
      tool_step(item.text, item.failed, p);
      break;
    case ChatItem::Kind::Error:
      widgets::wrapped_label(kLabelSize, p.colors[role::Danger], item.text);
      break;
    case ChatItem::Kind::Notice:
      widgets::wrapped_label(kLabelSize, p.colors[role::MutedText], item.text);
      break;
  }
}

// The items, those out of view stepped over at their last height in one stretch of space.
void chat_items(const editor::EditorView& view, AgentPanel& panel, const widgets::theme::Palette& p) {
  ChatLayout& layout = panel.layout;
  const float width = ImGui::GetContentRegionAvail().x;
  // Text wraps differently at another width, so every stored height is dropped and each item is
  // drawn once to be measured again.
  if (width != layout.items_width) {
    layout.item_heights.clear();
    layout.items_width = width;
  }
  // Heights of items already measured are kept; new ones get 0, which means not measured yet and
  // forces a draw below.
  layout.item_heights.resize(panel.items.size(), 0);
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  const ImVec2 clip_min = ImGui::GetWindowDrawList()->GetClipRectMin();
  const ImVec2 clip_max = ImGui::GetWindowDrawList()->GetClipRectMax();
  float skipped = 0;
  // Stored heights include the spacing after the item, and Dummy adds one spacing itself, so one
  // is taken off. With spacing 8, three skipped items of 28 make 84: a Dummy of 76 moves the
  // cursor by exactly 84.
  const auto step_over = [&] {
    if (skipped <= 0) return;
    ImGui::Dummy(ImVec2(width, std::max(0.0f, skipped - spacing)));
    skipped = 0;
  };
  for (std::size_t i = 0; i < panel.items.size(); ++i) {
    const float known = layout.item_heights[i];
    // The cursor stands still while items are skipped, so the pending stretch is added to find
    // where this item would begin.
    const float top = ImGui::GetCursorScreenPos().y + skipped;
    // With a clip from 100 to 500, an item at 60 with height 28 ends at 88 and is skipped, while
    // one at 80 ends at 108 and is drawn. An item that only touches an edge is drawn.
    if (known > 0 && (top + known < clip_min.y || top > clip_max.y)) {
      skipped += known;
      continue;
    }
    step_over();
    chat_item(view, layout, panel.items[i], p);
    // step_over has brought the cursor to `top`, so the difference is this item's height plus the
    // spacing after it.
    layout.item_heights[i] = ImGui::GetCursorScreenPos().y - top;
  }
  // Items skipped at the end still need their space, or the scroll range would shrink.
  step_over();
}

void empty_state(ui::Context& ctx, const editor::EditorView& view, std::optional<std::string>& suggestion,
                 const widgets::theme::Palette& p) {
  widgets::hint_label(ctx, empty_chat_hint());
  widgets::space(4);
  ui::Painter& pt = widgets::painter();
  constexpr ui::Vec2 kPadding{8, 5};
  for (std::size_t i = 0; i < kSuggestions.size(); ++i) {
    const std::string_view text = kSuggestions[i];
    const float wrap = std::max(1.0f, ImGui::GetContentRegionAvail().x - 2 * kPadding.x);
    const ui::Vec2 ts = pt.measure_text(kLabelSize, text, wrap);
    // The space is allocated before painting because the colours depend on the hover response. The
    // text is measured at the wrap width it is later drawn with, so the box fits it.
    const ui::Response r = widgets::allocate(ctx, {ts.x + 2 * kPadding.x, ts.y + 2 * kPadding.y},
                                             widgets::id_from("agent suggestion", text));
    view.controls["agent suggestion " + std::to_string(i)] = r.rect;
    pt.fill_rect(r.rect, 4, r.hovered ? p.colors[role::HoverBg] : p.colors[role::Raised]);
    pt.text({r.rect.min.x + kPadding.x, r.rect.min.y + kPadding.y}, kLabelSize,
            r.hovered ? p.colors[role::Text] : p.colors[role::MutedText], text, std::nullopt, wrap);
    if (r.clicked) suggestion = std::string(text);
  }
}

}  // namespace

std::string empty_chat_hint() {
  return "Ask for an edit in your own words. The agent reads the timeline and the transcript, makes the change, "
         "and you see it on the timeline as it works. " +
         base::shortcut_text(base::modifier::Ctrl, "Z") + " undoes a whole answer.";
}

void conversation_view(ui::Context& ctx, const editor::EditorView& view, AgentPanel& panel,
                       std::optional<std::string>& suggestion) {
  const widgets::theme::Palette p = widgets::palette();
  // chat_items reads this spacing back for its height sums, so it has to be pushed before the
  // items are drawn and popped after the last one.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 8));
  if (panel.items.empty()) {
    panel.layout.item_heights.clear();  // a cleared chat's heights are not the next chat's
    empty_state(ctx, view, suggestion, p);
  }
  else
    chat_items(view, panel, p);
  if (panel.running()) {
    const bool stopping = panel.turn->stop_requested();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    working_indicator(ctx, stopping, p.colors[role::FaintText]);
    // The name changes once a stop is requested. The lower right corner comes from the last item
    // the toolkit placed, so this must directly follow the indicator.
    view.controls[stopping ? "agent stopping" : "agent working"] =
        ui::Rect{{at.x, at.y}, {ImGui::GetItemRectMax().x, ImGui::GetItemRectMax().y}};
  }
  ImGui::PopStyleVar();
}

}  // namespace vorelle::agent
