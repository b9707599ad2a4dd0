#pragma once
// The recording's own audio as the timeline's menus switch it: which recorded tracks it has,
// and detaching it from the video clips into clips of their own or relinking it to them.

#include "vl_project/audio_clips.h"

#include <string_view>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}

namespace vorelle::editor {

// The microphone, then the system audio, as far as the recording has them.
std::vector<vl_project::AudioClipTrack> recorded_kinds(const editor::EditorView& ed);

// One undo step writing a clip per recorded slice and kind; `status` is shown after it.
void detach_recorded_audio(const editor::EditorView& ed, std::string_view status);
// One undo step dropping the detached clips, so the audio follows the video clips again; no
// audio clip stays selected.
void relink_recorded_audio(const editor::EditorView& ed);

}  // namespace vorelle::editor
