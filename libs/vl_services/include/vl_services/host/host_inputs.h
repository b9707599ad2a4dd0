#pragma once
// What the agent's services host is built from: a snapshot of the open editor at the start of a
// turn, so that the host never reaches back into the editor's session from the turn's worker.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vl_session/later_file.h"

namespace vl_session {
struct EditSession;
}

namespace vl_services::host {

struct HostInputs {
  std::filesystem::path project_folder;
  std::filesystem::path video_path;  // the screen video of the first session
  std::vector<vl_session::source::LaterFile> later_videos;  // of the sessions after it, on the recording's clock
  std::uint32_t video_width = 1;     // never 0: only the aspect ratio is used
  std::uint32_t video_height = 1;
  std::optional<std::string> narration_voice;  // the project's vlNarrationVoice, as stored
  std::optional<std::string> narration_language;
  // The asset catalogue's names, in its order.
  std::vector<std::string> backgrounds;
  std::vector<std::string> background_audio;
  std::vector<std::string> luts;
  bool has_microphone = false;
  bool has_system_audio = false;
  bool has_camera = false;
  bool has_transcript = false;  // at least one transcribed word
};

HostInputs host_inputs(const vl_session::EditSession& session);

}  // namespace vl_services::host
