#pragma once
// Word-timed transcripts of a package's audio sources.

#include "vl_json/datetime.h"
#include "vl_json/record.h"

#include <optional>
#include <string>
#include <vector>

namespace vl_project {

// One word (or sound label) of a transcript, times in ms from the start of its audio.
struct TranscriptItem {
  std::uint32_t index = 0;
  double start_ms = 0;
  double end_ms = 0;
  std::string text;
  std::optional<std::string> type;  // absent for a spoken word; "sound-label" for a sound
  vl_json::Object extra;
  friend bool operator==(const TranscriptItem&, const TranscriptItem&) = default;
};

// Which audio a transcript is of.
struct Location {
  std::string type;  // "microphone-session", "voice-over-file" or any other text, kept
  std::optional<std::uint32_t> session_index;
  std::optional<std::string> file_name;  // the voice-over's file name
  vl_json::Object extra;
  friend bool operator==(const Location&, const Location&) = default;
};

// What made a transcript: "whisper" with its model ("base", "small"), or a speech engine
// ("kokoro", "chatterbox", "elevenlabs") with the voice id as model.
struct Generator {
  std::string type;
  std::optional<std::string> model;
  std::optional<std::string> language;
  std::optional<std::string> prompt;
  vl_json::Object extra;
  friend bool operator==(const Generator&, const Generator&) = default;
};

struct TranscriptFile {
  Location location;
  vl_json::DateTime generated_at;
  Generator generator;
  std::vector<TranscriptItem> transcript;  // in the order of the audio
  vl_json::Object extra;
  friend bool operator==(const TranscriptFile&, const TranscriptFile&) = default;
};

// New transcripts, made now (UTC), with no kept keys.
TranscriptFile new_microphone_transcript(std::uint32_t session_index, Generator generator,
                                         std::vector<TranscriptItem> items);
TranscriptFile new_voice_over_transcript(const std::string& file_name, Generator generator,
                                         std::vector<TranscriptItem> items);
// Session 0, no items, a copy of the generator.
TranscriptFile empty_microphone_transcript(const Generator& generator);

}  // namespace vl_project

namespace vl_json {

template <>
struct RecordSpec<vl_project::TranscriptItem> {
  static constexpr std::string_view name = "TranscriptItem";
  static constexpr auto extra = &vl_project::TranscriptItem::extra;
  static constexpr auto fields = vl_json::Fields{
      required("index", &vl_project::TranscriptItem::index),
      required("startMs", &vl_project::TranscriptItem::start_ms),
      required("endMs", &vl_project::TranscriptItem::end_ms),
      required("text", &vl_project::TranscriptItem::text),
      optional("type", &vl_project::TranscriptItem::type).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<vl_project::Location> {
  static constexpr std::string_view name = "Location";
  static constexpr auto extra = &vl_project::Location::extra;
  static constexpr auto fields = vl_json::Fields{
      required("type", &vl_project::Location::type),
      optional("sessionIndex", &vl_project::Location::session_index).omitted_when_absent(),
      optional("fileName", &vl_project::Location::file_name).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<vl_project::Generator> {
  static constexpr std::string_view name = "Generator";
  static constexpr auto extra = &vl_project::Generator::extra;
  static constexpr auto fields = vl_json::Fields{
      required("type", &vl_project::Generator::type),
      optional("model", &vl_project::Generator::model).omitted_when_absent(),
      optional("language", &vl_project::Generator::language).omitted_when_absent(),
      optional("prompt", &vl_project::Generator::prompt).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<vl_project::TranscriptFile> {
  static constexpr std::string_view name = "TranscriptFile";
  static constexpr auto extra = &vl_project::TranscriptFile::extra;
  static constexpr auto fields = vl_json::Fields{
      required("location", &vl_project::TranscriptFile::location),
      required("generatedAt", &vl_project::TranscriptFile::generated_at),
      required("generator", &vl_project::TranscriptFile::generator),
      required("transcript", &vl_project::TranscriptFile::transcript),
  };
};

}  // namespace vl_json
