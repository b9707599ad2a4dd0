#include "vl_transcribe/sources.h"

#include "vl_core/file_checks.h"
#include "vl_project/envelope.h"
#include "vl_project/error.h"
#include "vl_project/file_io.h"
#include "vl_json/record.h"
#include "vl_project/scene.h"
#include "vl_project/takes.h"
#include "vl_recording/metadata.h"
#include "vl_recording/session_media_file.h"

#include <algorithm>

namespace vl_transcribe {
namespace {

namespace fs = std::filesystem;
namespace json = vl_project::json;

const json::Value* member(const json::Value& v, std::string_view key) {
  if (!v.is_object()) return nullptr;
  return v.as_object().get(key);
}

vl::Result<std::optional<json::Value>, Error> read_document(const fs::path& path) {
  if (!vl::is_file(path)) return std::optional<json::Value>{};
  auto bytes = vl_project::read_file(path);
  if (!bytes) return vl::Err(Error{bytes.error().fmt(), {}});
  auto envelope = vl_project::read_envelope(*bytes);
  if (!envelope) return vl::Err(Error{vl_project::Error::json_in(path, envelope.error()).fmt(), {}});
  return std::optional<json::Value>(std::move(envelope->json));
}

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

// The recording's metadata.json as the recorder wrote it (no envelope), or none without one.
vl::Result<std::optional<vl_recording::RecordingMetadata>, Error> read_metadata(const fs::path& recording_folder) {
  if (!vl::is_file(recording_folder / "metadata.json")) return std::optional<vl_recording::RecordingMetadata>{};
  auto metadata = vl_recording::load_recording_metadata(recording_folder);
  if (!metadata) return vl::Err(Error{metadata.error().fmt(), {}});
  return std::optional<vl_recording::RecordingMetadata>(std::move(*metadata));
}

// The session's media file, found as the editor finds it.
std::optional<fs::path> session_file(const std::optional<std::string>& output_file_name, const fs::path& folder) {
  vl_recording::RecorderSession session;
  session.output_filename = output_file_name;
  return vl_recording::session_media_file(session, folder);
}

}  // namespace

std::optional<fs::path> inside(const fs::path& folder, std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path rel = fs::path(name).lexically_normal();
  if (rel.is_absolute() || rel.has_root_path() || rel.empty()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  if (rel == ".") return std::nullopt;
  return folder / rel;
}

vl::Result<PackageSources, Error> package_sources(const fs::path& package) {
  const auto project_path = package / "project.json";
  if (!vl::is_file(project_path))
    return vl::Err(Error{"not a project package: " + project_path.string() + " is missing", {}});
  auto project = read_document(project_path);
  if (!project) return vl::Err(std::move(project).error());
  const auto recording_folder = package / "recording";
  auto metadata = read_metadata(recording_folder);
  if (!metadata) return vl::Err(std::move(metadata).error());

  PackageSources out;
  if (*metadata)
    if (auto sessions = microphone_sessions(**metadata)) {
      out.has_microphone_recorder = true;
      for (std::size_t i = 0; i < sessions->size(); ++i)
        if (auto file = session_file((*sessions)[i], recording_folder))
          out.sources.push_back(MicrophoneSource{std::uint32_t(i), *file});
    }

  std::vector<std::string> names;
  if (const auto* scenes = member(**project, "scenes"); scenes && scenes->is_array())
    for (const auto& scene : scenes->as_array()) {
      const auto* takes = member(scene, "voiceOvers");
      if (!takes || !takes->is_array()) continue;
      for (const auto& value : takes->as_array()) {
        auto take = json::read_record<vl_project::VoiceOver>(value);
        if (!take) return vl::Err(Error{vl_project::Error::json_in(project_path, take.error()).fmt(), {}});
        if (vl_project::kokoro_voice_id(*take)) {
          out.has_narration_take = true;
          continue;
        }
        if (!take->file_name.empty()) names.push_back(take->file_name);
      }
    }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  const auto voiceovers = package / "voiceovers";
  for (const auto& name : names) {
    auto file = inside(voiceovers, name);
    if (file && vl::is_file(*file)) out.sources.push_back(VoiceOverSource{name, *file});
  }
  return out;
}

}  // namespace vl_transcribe
