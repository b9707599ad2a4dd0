#include "ui/draw_replay.h"

#include <imgui.h>

#include <cstring>

namespace vorelle::ui {

DrawReplay::Mark DrawReplay::mark_of(const ImDrawList* list) {
  return {list->VtxBuffer.Size, list->IdxBuffer.Size, list->CmdBuffer.Size, list->_VtxCurrentIdx,
          list->_CmdHeader.VtxOffset};
}

std::size_t DrawReplay::vertex_size() { return sizeof(ImDrawVert); }

void DrawReplay::begin_record(ImDrawList* list) {
  kept_ = false;
  start_ = mark_of(list);
}

void DrawReplay::end_record(ImDrawList* list) {
  const Mark end = mark_of(list);
  // A new command or a vertex offset inside the span: its indices cannot be moved as one block.
  if (end.commands != start_.commands || end.vertex_offset != start_.vertex_offset) return;
  const int nv = end.vertices - start_.vertices, ni = end.indices - start_.indices;
  vertices_.resize(static_cast<std::size_t>(nv) * sizeof(ImDrawVert));
  if (nv > 0) std::memcpy(vertices_.data(), list->VtxBuffer.Data + start_.vertices, vertices_.size());
  indices_.resize(static_cast<std::size_t>(ni) * sizeof(ImDrawIdx));
  if (ni > 0) std::memcpy(indices_.data(), list->IdxBuffer.Data + start_.indices, indices_.size());
  painted_base_ = start_.vertex_base;
  kept_ = true;
}

bool DrawReplay::can_replay(const ImDrawList* list) const {
  if (!kept_) return false;
  if (sizeof(ImDrawIdx) > 2 || (list->Flags & ImDrawListFlags_AllowVtxOffset)) return true;
  return list->_VtxCurrentIdx + kept_vertices() < (1u << 16);
}

void DrawReplay::begin_replay(ImDrawList* list) { start_ = mark_of(list); }

bool DrawReplay::end_replay(ImDrawList* list) {
  const Mark end = mark_of(list);
  if (end.vertices != start_.vertices || end.indices != start_.indices || end.commands != start_.commands) {
    kept_ = false;
    return false;
  }
  const int nv = static_cast<int>(vertices_.size() / sizeof(ImDrawVert));
  const int ni = static_cast<int>(indices_.size() / sizeof(ImDrawIdx));
  if (nv == 0 || ni == 0) return true;
  list->PrimReserve(ni, nv);  // may start a new vertex offset: the indices follow _VtxCurrentIdx
  std::memcpy(static_cast<void*>(list->_VtxWritePtr), vertices_.data(), vertices_.size());
  // An unchanged frame starts the span at the same vertex as the painted one: the indices are
  // then copied as they are.
  const unsigned int base = list->_VtxCurrentIdx;
  if (base == painted_base_) {
    std::memcpy(list->_IdxWritePtr, indices_.data(), indices_.size());
  } else {
    for (int i = 0; i < ni; ++i) {
      ImDrawIdx painted = 0;
      std::memcpy(&painted, indices_.data() + static_cast<std::size_t>(i) * sizeof painted, sizeof painted);
      list->_IdxWritePtr[i] = static_cast<ImDrawIdx>(painted - painted_base_ + base);
    }
  }
  list->_VtxWritePtr += nv;
  list->_IdxWritePtr += ni;
  list->_VtxCurrentIdx += static_cast<unsigned int>(nv);
  return true;
}

}  // namespace vorelle::ui
