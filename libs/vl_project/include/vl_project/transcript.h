#pragma once
// Word-timed transcripts of a package's audio sources.

#include "vl_project/json/record.h"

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

}  // namespace vl_project::json
