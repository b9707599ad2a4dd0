#pragma once
// The video sources a session shows of its recording.

#include <optional>
#include <utility>

#include "vl_session/recording_sources.h"
#include "vl_session/video_source.h"

namespace vl_session::source {

struct RecordingVideos {
  VideoSource screen;
  std::optional<VideoSource> camera;  // none without camera files
};

// The screen's source and the camera's (from its first file), each with its later files.
inline vl::Result<RecordingVideos, SessionError> create_videos(const vl_render::Gpu& gpu,
                                                               const RecordingSources& media) {
  auto screen = VideoSource::create(gpu, media.display_path, "screen");
  if (!screen) return vl::Err(std::move(screen.error()));
  screen->later_files = media.later_display_files;
  screen->made_where_read = true;
  RecordingVideos out{std::move(*screen), std::nullopt};
  if (!media.camera_files.empty()) {
    auto camera = VideoSource::create(gpu, media.camera_files.front(), "camera");
    if (!camera) return vl::Err(std::move(camera.error()));
    camera->later_files = media.later_camera_files;
    out.camera = std::move(*camera);
  }
  return out;
}

}  // namespace vl_session::source
