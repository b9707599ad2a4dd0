/*
 * Switches the recording's audio between following the video clips and lying in clips of its own,
 * by writing or removing the first scene's audio clips; both directions need a project with at
 * least one scene.
 */
#include "app/editor/recorded_audio.h"

#include "app/editor/editor_view.h"
#include "vl_project/audio_edits.h"

#include <string>

namespace vorelle::editor {

std::vector<vl_project::AudioClipTrack> recorded_kinds(const editor::EditorView& ed) {
  std::vector<vl_project::AudioClipTrack> kinds;
  if (!ed.session.media.microphone_files.empty()) kinds.push_back(vl_project::AudioClipTrack::Microphone);
  if (!ed.session.media.system_audio_files.empty()) kinds.push_back(vl_project::AudioClipTrack::SystemAudio);
  return kinds;
}

void detach_recorded_audio(const editor::EditorView& ed, std::string_view status) {
  std::vector<vl_project::AudioClip> clips = vl_project::tracks::detach_audio(ed.project().scenes.front(), recorded_kinds(ed));
  // Taken after the new clips are computed but before they are written, so undo returns to the
  // scene as it was.
  ed.snapshot_step();
  vl_project::tracks::write_audio_clips(ed.project().scenes.front(), clips);
  ed.project_changed();
  ed.set_status(std::string(status));
}

void relink_recorded_audio(const editor::EditorView& ed) {
  ed.document.selection.drop<editor::selected::AudioClip>();
  ed.snapshot_step();
  vl_project::tracks::write_audio_clips(ed.project().scenes.front(), std::nullopt);
  ed.project_changed();
}

}  // namespace vorelle::editor
