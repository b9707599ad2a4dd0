#pragma once
// What an export reads of the opened project package, and how it learns a media file's
// length. The editing session provides the first; ffprobe the second.

#include "vl_core/result.h"
#include "vl_engine/captions.h"
#include "vl_engine/timeline_segments.h"
#include "vl_media/probe.h"
#include "vl_project/project.h"
#include "vl_session/recorded_file_span.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace vl_export {

using vl_session::RecordedFileSpan;

class ExportSession {
 public:
  virtual ~ExportSession() = default;
  // The opened project; its first scene is the one exported.
  virtual const vl_project::Project& project() const = 0;
  // The first scene's segments, in timeline order.
  virtual std::span<const vl_engine::TimelineSegment> segments() const = 0;
  // The recording's audio files of each track, in order; either may be empty.
  virtual std::span<const std::filesystem::path> microphone_files() const = 0;
  virtual std::span<const std::filesystem::path> system_audio_files() const = 0;
  // Where each of those files lies, in the same order; a file without a span is taken to begin
  // at the recording's start.
  virtual std::span<const RecordedFileSpan> microphone_spans() const { return {}; }
  virtual std::span<const RecordedFileSpan> system_audio_spans() const { return {}; }
  // The package's "voiceovers" folder, where the takes are.
  virtual std::filesystem::path voiceovers_folder() const = 0;
  // The file of an asset named in the project, or none.
  virtual std::optional<std::filesystem::path> asset_path(std::string_view name) const = 0;
  // The caption pages of every microphone transcript and voice-over, on the recording's clock,
  // in start order.
  virtual std::span<const vl_engine::captions::CaptionPage> caption_pages() const = 0;
};

class MediaProbe {
 public:
  virtual ~MediaProbe() = default;
  virtual vl::Result<vl_media::MediaInfo, vl_media::MediaError> probe(const std::filesystem::path& file) = 0;
};

// Runs ffprobe for every call.
class FfprobeMediaProbe final : public MediaProbe {
 public:
  vl::Result<vl_media::MediaInfo, vl_media::MediaError> probe(const std::filesystem::path& file) override {
    return vl_media::probe(file);
  }
};

}  // namespace vl_export
