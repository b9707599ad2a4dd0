/*
 * Draws the new-project screen afresh each frame and returns what the user asked for in that
 * frame, if anything. The layout function fixes the sizes, and everything else is placed by hand
 * from the screen's centre. The text of the link field lives with the caller: it is copied into a
 * buffer for editing, copied back and then checked, so the import button and the message below
 * reflect the current typing. A file drop is not handled here; the dashed zone only invites one.
 */
#include "app/screens/new_project.h"

#include "app/base/widgets.h"
#include "app/projects/open_targets.h"
#include "app/screens/screen_window.h"
#include "vl_capture/loom_link.h"
#include "vl_core/unicode.h"
#include "widgets/area.h"
#include "widgets/buttons.h"
#include "widgets/theme.h"

#include <cmath>
#include <cstdio>

namespace vorelle::screens {
using widgets::theme::color_u32;
namespace role = widgets::theme::role;

// An 800 x 600 window gives a 640 x 440 zone and a row of 400; a 500 x 400 window gives 380 x 280
// and a row of 332, which keeps 24 free on each side of the zone.
NewProjectLayout new_project_layout(ui::Vec2 w) {
  const ui::Vec2 zone{std::min(w.x - 120, 640.0f), std::min(w.y - 120, 440.0f)};
  return {zone, std::min(zone.x - 48, 400.0f)};
}

std::optional<NewProjectAction> draw_new_project(ui::Context& ctx, std::string& loom_text) {
  std::optional<NewProjectAction> out;
  const FilledScreen screen("##new-project");
  ImDrawList* dl = screen.painter;
  const NewProjectLayout layout = new_project_layout({screen.size.x, screen.size.y});
  const float zw = layout.zone.x, zh = layout.zone.y;
  const float cx = screen.centre().x, cy = screen.centre().y;
  const ImVec2 z0(cx - zw / 2, cy - zh / 2), z1(cx + zw / 2, cy + zh / 2);
  // Dashes of 8 with gaps of 6; the last dash is cut at the end of the side. On a side of 440 it
  // starts at 434 and is 6 long. A side of no length skips the loop, so nothing is divided by
  // zero.
  auto dashed = [&](ImVec2 a, ImVec2 b) {
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    for (float t = 0; t < len; t += 14) {
      const float e = std::min(t + 8, len);
      dl->AddLine(ImVec2(a.x + (b.x - a.x) * t / len, a.y + (b.y - a.y) * t / len),
                  ImVec2(a.x + (b.x - a.x) * e / len, a.y + (b.y - a.y) * e / len), color_u32(role::Border), 1.5f);
    }
  };
  dashed(z0, ImVec2(z1.x, z0.y));
  dashed(ImVec2(z1.x, z0.y), z1);
  dashed(z1, ImVec2(z0.x, z1.y));
  dashed(ImVec2(z0.x, z1.y), z0);
  base::paint_icon(dl, ui::Rect{{cx - 17, cy - 124 - 17}, {cx + 17, cy - 124 + 17}}, 45, color_u32(role::MutedText));
  text_centred(dl, 18, ImVec2(cx, cy - 78), color_u32(role::Text), "Drop a screencast or video here");
  text_centred(dl, 13, ImVec2(cx, cy - 49), color_u32(role::MutedText),
               "A .mov, .mp4 or .m4v becomes a new project you can edit");
  const float R = layout.row_width, L = cx - R / 2;
  auto place_button = [&](const char* label, float x, float y, float w, bool enabled) {
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label, ImVec2(w, 36));
    ImGui::EndDisabled();
    return clicked;
  };
  // With a row of 400 each button is 196 wide, and the second starts 204 from the left edge.
  if (place_button("Choose a video\u2026", L, cy - 17, (R - 8) / 2, true)) out = new_project::ChooseVideo{};
  if (place_button("Back to projects", L + (R - 8) / 2 + 8, cy - 17, (R - 8) / 2, true))
    out = new_project::BackToProjects{};
  const char* divider = "or import from Loom";
  // The text is measured so that both divider lines can stop 10 short of it.
  const float tw = ImGui::GetFont()->CalcTextSizeA(12.5f, FLT_MAX, 0, divider).x;
  text_centred(dl, 12.5f, ImVec2(cx, cy + 56), color_u32(role::MutedText), divider);
  dl->AddLine(ImVec2(L, cy + 56), ImVec2(cx - (tw / 2 + 10), cy + 56), color_u32(role::Border));
  dl->AddLine(ImVec2(cx + (tw / 2 + 10), cy + 56), ImVec2(L + R, cy + 56), color_u32(role::Border));

  char buf[1024];
  // At most 1023 bytes are kept, and the "%s" keeps percent signs in the text literal.
  std::snprintf(buf, sizeof buf, "%s", loom_text.c_str());
  ImGui::SetCursorScreenPos(ImVec2(L, cy + 79));
  // The 104 left over are the import button's 96 and a gap of 8.
  ImGui::SetNextItemWidth(R - 104);
  const std::string hint = vl_capture::loom::domain() + "/share/\u2026";
  // The field is as tall as the buttons (36).
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (36 - ImGui::GetFontSize()) / 2)));
  // The result tells of Enter, not of edits, hence the buffer is copied back in every frame.
  const bool entered = ImGui::InputTextWithHint("##loom", hint.c_str(), buf, sizeof buf,
                                                ImGuiInputTextFlags_EnterReturnsTrue);
  ImGui::PopStyleVar();
  loom_text = buf;
  const auto valid = projects::loom_link(loom_text);
  ImGui::SetCursorScreenPos(ImVec2(L + R - 96, cy + 81));
  const ui::Response import_r = widgets::import_button(ctx, valid.has_value());
  // Only an active button explains itself: an inert one has nothing to offer yet.
  widgets::hover_text(import_r, "Download the Loom video and make a project of it");
  const bool import = import_r.clicked;
  // Enter on an invalid link does nothing and leaves the text to be corrected. The action takes
  // its link before the field is emptied.
  if ((entered || import) && valid) {
    out = new_project::Loom{*valid};
    loom_text.clear();
  }
  // An empty or blank field is no error and keeps the neutral message.
  const bool ok = vl::unicode::trim(loom_text).empty() || valid;
  const char* msg = ok ? "Public Loom videos only. Their camera bubble stays in the picture."
                       : "That is not a Loom video link. Copy it from Share in Loom.";
  const ImVec2 ms = ImGui::GetFont()->CalcTextSizeA(12, FLT_MAX, R, msg);
  dl->AddText(ImGui::GetFont(), 12, ImVec2(cx - ms.x / 2, cy + 125), color_u32(ok ? role::FaintText : role::Danger), msg,
              nullptr, R);
  return out;
}

}  // namespace vorelle::screens
