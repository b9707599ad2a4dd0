#pragma once
// The editor's tools, as the tool bar, the keys and the timeline's menus name them.

#include <cstdint>

namespace vorelle::editor {

// The one-byte code of an editor tool; 255 is none.
enum class ToolKind : std::uint8_t {
  TitleCard = 0, AutomaticZooms = 1, BlurMask = 2, TitleOverVideo = 3, ImageOrVideo = 4, Transition = 5,
  VoiceOver = 6, None = 255
};

}  // namespace vorelle::editor
