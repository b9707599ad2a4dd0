/*
 * Maps transcripts to files in the package's transcripts folder and reads and writes them. The
 * name comes from the session index or from the voice-over file's stem. Reading unwraps an
 * envelope before decoding the record; writing goes through a temporary file, so the target is
 * replaced in one step.
 */
#include "vl_project/transcript_files.h"

#include "vl_core/replace_file.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/ids.h"

#include <string>

namespace vl_project {
namespace {

namespace fs = std::filesystem;

fs::path transcripts_folder(const fs::path& package) { return package / "transcripts"; }

// The last component that names a file or folder, or empty when there is none ("..", "/").
fs::path last_normal_component(const fs::path& name) {
  // Dot parts are skipped, not resolved: "a/b/.." gives "b", as does "a/b/".
  fs::path last;
  for (const fs::path& part : name)
    if (part != "." && part != ".." && !part.empty() && part != part.root_path()) last = part;
  return last;
}

}  // namespace

fs::path microphone_transcript_path(const fs::path& package, std::uint32_t session_index) {
  return transcripts_folder(package) / ("microphone-session-" + std::to_string(session_index) + ".json");
}

// "audio/take1.m4a" gives transcripts/voice-over-take1.json. Folder and extension are dropped, so
// take1.wav shares that transcript.
fs::path transcript_path(const fs::path& package, std::string_view voice_over_file) {
  const fs::path stem = last_normal_component(fs::path(voice_over_file)).stem();
  return transcripts_folder(package) / ("voice-over-" + stem.string() + ".json");
}

vl::Result<std::optional<TranscriptFile>, Error> read_transcript_file(const fs::path& path) {
  std::error_code ec;
  // A missing file is an ordinary state and gives an empty optional, not an error; so do a folder
  // at that path and a failed query.
  if (!fs::is_regular_file(path, ec)) return std::optional<TranscriptFile>();
  auto bytes = read_file(path);
  if (!bytes) return vl::Err(std::move(bytes).error());
  auto envelope = read_envelope(*bytes);
  if (!envelope) return vl::Err(Error::json_in(path, std::move(envelope).error()));
  auto transcript = vl_json::read_record<TranscriptFile>(envelope->json);
  if (!transcript) return vl::Err(Error::json_in(path, std::move(transcript).error()));
  return std::optional<TranscriptFile>(std::move(*transcript));
}

vl::Result<std::optional<TranscriptFile>, Error> read_voice_over_transcript(const fs::path& package,
                                                                           std::string_view voice_over_file) {
  return read_transcript_file(transcript_path(package, voice_over_file));
}

vl::Result<fs::path, Error> write_transcript_file(const fs::path& package, const TranscriptFile& transcript) {
  const Location& at = transcript.location;
  // Anything but a voice-over with a file name goes to a microphone file, session 0 when no index
  // is set.
  const fs::path target = at.type == "voice-over-file" && at.file_name
                              ? transcript_path(package, *at.file_name)
                              : microphone_transcript_path(package, at.session_index.value_or(0));
  const fs::path folder = target.parent_path();
  std::error_code ec;
  fs::create_directories(folder, ec);
  // A folder that already exists sets no error, so this catches real failures only.
  if (ec) return vl::Err(Error::io_at(folder, ec));

  const std::string bytes = package_file_bytes(vl_json::write_record(transcript), PackageFile::Transcript);
  // A name of its own per write: two writers of one transcript never share a temporary file.
  const fs::path temporary = folder / (target.stem().string() + "." + new_id() + ".tmp");
  if (auto replaced = vl::replace_file_via(temporary, target, bytes); !replaced) {
    // Clears away what a failed write may leave behind. The outcome in ec is ignored because the
    // replace error is the one worth reporting.
    fs::remove(temporary, ec);
    return vl::Err(Error::io_at(replaced.error().path, replaced.error().code));
  }
  return target;
}

}  // namespace vl_project
