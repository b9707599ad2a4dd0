#include "vl_transcribe/sources.h"

#include "vl_core/file_checks.h"
#include "vl_project/package.h"
#include "vl_project/scene.h"
#include "vl_project/single_name.h"
#include "vl_project/takes.h"
#include "vl_recording/metadata.h"
#include "vl_recording/session_media_file.h"

#include <algorithm>

namespace vl_transcribe {
namespace {

namespace fs = std::filesystem;

// The first recorder of type "microphone": one optional output file name per session.
std::optional<std::vector<std::optional<std::string>>> microphone_sessions(
    const vl_recording::RecordingMetadata& metadata) {
  for (const auto& recorder : metadata.recorders) {
    if (recorder.type != "microphone") continue;
    std::vector<std::optional<std::string>> names;
    for (const auto& session : recorder.sessions) names.push_back(session.output_filename);
    return names;
  }
  return std::nullopt;
}

// The session's media file, found as the editor finds it.
std::optional<fs::path> session_file(const std::optional<std::string>& output_file_name, const fs::path& folder) {
  vl_recording::RecorderSession session;
  session.output_filename = output_file_name;
  return vl_recording::session_media_file(session, folder);
}

}  // namespace

vl::Result<PackageSources, Error> package_sources(const fs::path& package_folder) {
  // The package opener's rules hold here as everywhere: version 3 documents migrate, the
  // recording's metadata reads as the editor reads it, and its failure texts are the job's.
  auto package = vl_project::open_package(package_folder);
  if (!package) return vl::Err(Error{package.error().fmt(), {}});
  const fs::path recording_folder = vl_project::recording_dir(*package);

  PackageSources out;
  if (package->recording)
    if (auto sessions = microphone_sessions(*package->recording)) {
      out.has_microphone_recorder = true;
      for (std::size_t i = 0; i < sessions->size(); ++i)
        if (auto file = session_file((*sessions)[i], recording_folder))
          out.sources.push_back(MicrophoneSource{std::uint32_t(i), *file});
    }

  std::vector<std::string> names;
  for (const vl_project::Scene& scene : package->project.scenes)
    for (const vl_project::VoiceOver& take : scene.voice_overs) {
      if (vl_project::kokoro_voice_id(take)) {
        out.has_narration_take = true;
        continue;
      }
      if (!take.file_name.empty()) names.push_back(take.file_name);
    }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  const auto voiceovers = package_folder / "voiceovers";
  for (const auto& name : names) {
    auto file = vl_project::file_in_folder(voiceovers, name);  // as the editor plays it
    if (file && vl::is_file(*file)) out.sources.push_back(VoiceOverSource{name, *file});
  }
  return out;
}

}  // namespace vl_transcribe
