#pragma once
// The editing session as an export reads it: the sound track, the details and the chapters of
// an export are gathered through this view of the opened package.

#include "vl_export/export_session.h"
#include "vl_session/edit_session.h"

namespace vl_export {

// A view over `session`, which must outlive it.
class ExportView final : public ExportSession {
 public:
  explicit ExportView(const vl_session::EditSession& session) : session_(session) {}

  const vl_project::Project& project() const override { return session_.package.project; }
  std::span<const vl_engine::TimelineSegment> segments() const override { return session_.segments; }
  std::span<const std::filesystem::path> microphone_files() const override { return session_.media.microphone_files; }
  std::span<const std::filesystem::path> system_audio_files() const override {
    return session_.media.system_audio_files;
  }
  std::span<const RecordedFileSpan> microphone_spans() const override { return session_.media.microphone_spans; }
  std::span<const RecordedFileSpan> system_audio_spans() const override { return session_.media.system_audio_spans; }
  // Where EditSession::voiceover_path looks for a take.
  std::filesystem::path voiceovers_folder() const override { return session_.package.folder / "voiceovers"; }
  std::optional<std::filesystem::path> asset_path(std::string_view name) const override {
    return session_.asset_path(name);
  }
  std::span<const vl_engine::captions::CaptionPage> caption_pages() const override { return session_.captions.pages; }

 private:
  const vl_session::EditSession& session_;
};

}  // namespace vl_export
