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
  json::Object extra;
  friend bool operator==(const TranscriptItem&, const TranscriptItem&) = default;
};

// Which audio a transcript is of.
struct Location {
  std::string type;  // "microphone-session", "voice-over-file" or any other text, kept
  std::optional<std::uint32_t> session_index;
  std::optional<std::string> file_name;  // the voice-over's file name
  json::Object extra;
  friend bool operator==(const Location&, const Location&) = default;
};

// What made a transcript: "whisper" with its model ("base", "small"), or a speech engine
// ("kokoro", "chatterbox", "elevenlabs") with the voice id as model.
struct Generator {
  std::string type;
  std::optional<std::string> model;
  std::optional<std::string> language;
  std::optional<std::string> prompt;
  json::Object extra;
  friend bool operator==(const Generator&, const Generator&) = default;
};

struct TranscriptFile {
  Location location;
  json::DateTime generated_at;
  Generator generator;
  std::vector<TranscriptItem> transcript;  // in the order of the audio
  json::Object extra;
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

namespace vl_project::json {

template <>
struct RecordSpec<TranscriptItem> {
  static constexpr std::string_view name = "TranscriptItem";
  static constexpr auto extra = &TranscriptItem::extra;
  static constexpr auto fields = std::tuple{
      required("index", &TranscriptItem::index),
      required("startMs", &TranscriptItem::start_ms),
      required("endMs", &TranscriptItem::end_ms),
      required("text", &TranscriptItem::text),
      optional("type", &TranscriptItem::type).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<Location> {
  static constexpr std::string_view name = "Location";
  static constexpr auto extra = &Location::extra;
  static constexpr auto fields = std::tuple{
      required("type", &Location::type),
      optional("sessionIndex", &Location::session_index).omitted_when_absent(),
      optional("fileName", &Location::file_name).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<Generator> {
  static constexpr std::string_view name = "Generator";
  static constexpr auto extra = &Generator::extra;
  static constexpr auto fields = std::tuple{
      required("type", &Generator::type),
      optional("model", &Generator::model).omitted_when_absent(),
      optional("language", &Generator::language).omitted_when_absent(),
      optional("prompt", &Generator::prompt).omitted_when_absent(),
  };
};

template <>
struct RecordSpec<TranscriptFile> {
  static constexpr std::string_view name = "TranscriptFile";
  static constexpr auto extra = &TranscriptFile::extra;
  static constexpr auto fields = std::tuple{
      required("location", &TranscriptFile::location),
      required("generatedAt", &TranscriptFile::generated_at),
      required("generator", &TranscriptFile::generator),
      required("transcript", &TranscriptFile::transcript),
  };
};

}  // namespace vl_project::json
