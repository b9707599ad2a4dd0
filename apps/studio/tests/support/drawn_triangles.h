#pragma once
// What the last headless frame drew, as the screen would show it.

#include <imgui.h>

#include <tuple>
#include <vector>

namespace vorelle::testing {

// The last frame's triangles, each corner as position, texture position and colour, in drawing
// order: what the screen shows, whatever the index numbering.
using Corner = std::tuple<float, float, float, float, ImU32>;
inline std::vector<Corner> triangles() {
  std::vector<Corner> out;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; data && l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer)
      for (unsigned e = 0; e < cmd.ElemCount; ++e) {
        const ImDrawVert& v = list->VtxBuffer[static_cast<int>(cmd.VtxOffset + list->IdxBuffer[static_cast<int>(cmd.IdxOffset + e)])];
        out.emplace_back(v.pos.x, v.pos.y, v.uv.x, v.uv.y, v.col);
      }
  }
  return out;
}

}  // namespace vorelle::testing
