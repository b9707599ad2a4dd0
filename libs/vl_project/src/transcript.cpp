/*
 * Builds new transcripts stamped with the current time, each tied to its audio by a Location: a
 * microphone session by index or a voice-over by file name. write_transcript_file later picks the
 * target file from that Location.
 */
#include "vl_project/transcript.h"

namespace vl_project {
namespace {

TranscriptFile new_transcript(Location location, Generator generator, std::vector<TranscriptItem> items) {
  TranscriptFile t;
  t.location = std::move(location);
  t.generated_at = vl_json::DateTime::now();
  t.generator = std::move(generator);
  t.transcript = std::move(items);
  return t;
}

}  // namespace

// Sets the index and leaves the file name unset; the voice-over form does the reverse.
TranscriptFile new_microphone_transcript(std::uint32_t session_index, Generator generator,
                                         std::vector<TranscriptItem> items) {
  Location at;
  at.type = "microphone-session";
  at.session_index = session_index;
  return new_transcript(std::move(at), std::move(generator), std::move(items));
}

TranscriptFile new_voice_over_transcript(const std::string& file_name, Generator generator,
                                         std::vector<TranscriptItem> items) {
  Location at;
  at.type = "voice-over-file";
  at.file_name = file_name;
  return new_transcript(std::move(at), std::move(generator), std::move(items));
}

// An empty item list for session 0, still with a generator and a time.
TranscriptFile empty_microphone_transcript(const Generator& generator) {
  return new_microphone_transcript(0, generator, {});
}

}  // namespace vl_project
