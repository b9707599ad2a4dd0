#pragma once
// The sidebar's twelve sections: their labels in the section rail and the names the
// VL_START_SECTION setting takes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorelle::editor {

enum class SidebarSection : std::uint8_t {
  General, Cursor, CameraLayout, CameraStyle, Captions, Audio, Narration, KeyboardShortcuts, Animations, Agent,
  DeviceFrame, Chapters, Count
};

struct SidebarSectionNames {
  SidebarSection section;
  std::string_view label;
  std::string_view start_name;
  std::string_view shortcut_key = {};  // with Ctrl, it opens the section from anywhere
};
inline constexpr SidebarSectionNames kSidebarSections[] = {
    {SidebarSection::General, "General", "general"},
    {SidebarSection::Cursor, "Cursor", "cursor"},
    {SidebarSection::CameraLayout, "Camera Layout", "camera-layout"},
    {SidebarSection::CameraStyle, "Camera Style", "camera-style"},
    {SidebarSection::Captions, "Captions", "captions"},
    {SidebarSection::Audio, "Audio", "audio"},
    {SidebarSection::Narration, "Narration", "narration"},
    {SidebarSection::KeyboardShortcuts, "Keyboard Shortcuts", "shortcuts"},
    {SidebarSection::Animations, "Animations", "animations"},
    {SidebarSection::Agent, "Agent", "agent", "L"},
    {SidebarSection::DeviceFrame, "Device frame", "device"},
    {SidebarSection::Chapters, "Chapters", "chapters"},
};
// The order of the section rail.
inline constexpr SidebarSection kSidebarRail[] = {
    SidebarSection::Agent,    SidebarSection::General,           SidebarSection::Cursor,
    SidebarSection::CameraLayout, SidebarSection::CameraStyle,   SidebarSection::Captions,
    SidebarSection::Audio,    SidebarSection::Narration,         SidebarSection::KeyboardShortcuts,
    SidebarSection::Animations, SidebarSection::DeviceFrame,     SidebarSection::Chapters,
};

// The section's label in the rail, with its shortcut when it has one: "Agent (Ctrl+L)".
std::string section_label(SidebarSection section);

// The section of an exact, case-sensitive start name.
std::optional<SidebarSection> section_of_start_name(std::string_view name);

}  // namespace vorelle::editor
