/*
 * Flattens an open edit session into one plain HostInputs value: paths, picture size, narration
 * settings, asset lists and flags for the sources present. The session is only read.
 */
#include "vl_services/host/host_inputs.h"

#include "vl_session/captions.h"
#include "vl_session/edit_session.h"

#include <algorithm>

namespace vl_services::host {

HostInputs host_inputs(const vl_session::EditSession& session) {
  const auto& media = session.media;
  const auto& audio = session.package.project.config.audio;
  HostInputs in;
  in.project_folder = session.package.folder;
  in.video_path = media.display_path;
  in.later_videos = media.later_display_files;
  // A size of 0 becomes 1 on each side, so a consumer that divides by width or height does not
  // divide by zero.
  in.video_width = std::max<std::uint32_t>(media.width, 1);
  in.video_height = std::max<std::uint32_t>(media.height, 1);
  in.narration_voice = audio.vl_narration_voice;
  in.narration_language = audio.vl_narration_language;
  in.backgrounds = vl_session::assets::backgrounds(session.assets);
  in.background_audio = vl_session::assets::background_audio(session.assets);
  in.luts = vl_session::assets::luts(session.assets);
  in.has_microphone = !media.microphone_files.empty();
  in.has_system_audio = !media.system_audio_files.empty();
  in.has_camera = !media.camera_files.empty();
  // True only when at least one word comes back; a transcript without words counts as none.
  in.has_transcript =
      !vl_session::captions::transcript_for_microphone(session.package, media.start_ms, session.segments).words.empty();
  return in;
}

}  // namespace vl_services::host
