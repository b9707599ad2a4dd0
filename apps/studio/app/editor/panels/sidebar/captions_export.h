#pragma once
// The captions written out as a subtitle file the user names: SubRip or WebVTT by the chosen
// name's extension, the cues on the edited video's timeline.

#include <filesystem>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::sidebar {

enum class CaptionFile { SubRip, WebVtt };

// WebVTT when the text after the name's last "." is "vtt" in any case (a dot that starts the
// name does not count); SubRip otherwise.
CaptionFile caption_file_type(const std::filesystem::path& chosen);

// Asks for the file with a save dialog proposing "<project name>.srt", writes it over any file
// there and says in the status line what happened; a cancelled dialog does nothing.
void export_captions(const editor::EditorView& view);

}  // namespace vorelle::sidebar
