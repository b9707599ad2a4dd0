#pragma once
// The Audio view: the recording's own audio (whether it follows the video clips, the
// microphone and system audio switches, the microphone's volume and mode) and the background
// music (the track, its credit and favourite, mute and volume) for all the music or for the
// selected music part. Every edit is one undo step; choosing a track also plays it.

#include "ui/context.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

struct Control;

void audio_section(ui::Context& ctx, const editor::EditorView& view);

// The rows of the recording's own audio, for the view and its tests.
std::span<const Control> audio_rows();

// "0:07.50" for 7,500 ms; negative times count as 0.
std::string audio_time_text(double ms);
// The library's folders: each entry's text before its first "/", consecutive repeats dropped.
std::vector<std::string> library_folders(std::span<const std::string> catalogue);
// The folder's name with its first character in upper case ("électro" -> "Électro").
std::string folder_heading(std::string_view folder);

// Copies `picked` into `assets` (made when missing): under its own name, or under a free name
// when a different file already has it; a file of equal content is used as it is. The name in
// the assets folder, or none when the copy failed. The disk writer's: it reads both files and
// writes one (a temporary beside it, then renamed).
std::optional<std::string> copy_into_assets(const std::filesystem::path& picked, const std::filesystem::path& assets);

}  // namespace vorelle::sidebar
