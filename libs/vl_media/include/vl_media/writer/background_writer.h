#pragma once
// The export encoder fed from a thread of its own: write_frame() queues the frame and returns at
// once (waiting only while `depth` frames are already queued), so drawing and reading back the
// next frames go on while ffmpeg's pipe takes this one. Frames reach ffmpeg in the order given.
// The buffers go round: each call hands back an emptied one, so a steady export allocates none.
//
//   auto w = BackgroundWriter::spawn("out.mp4", options);
//   for (each frame) { fill(pixels); if (auto r = w->write_frame(pixels); !r) return r.error(); }
//   auto path = std::move(*w).finish();

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "vl_core/result.h"
#include "vl_media/media_error.h"
#include "vl_media/writer/video_writer.h"

namespace vl_media::writer {

class BackgroundWriter {
 public:
  [[nodiscard]] static vl::Result<BackgroundWriter, MediaError> spawn(const std::filesystem::path& output,
                                                                      const WriterOptions& options,
                                                                      std::size_t depth = 2);

  // Queues `frame` (width x height x 4 bytes) and puts a free buffer of undefined contents in its
  // place. Once writing has failed, that failure (VideoWriter::write_frame's) is returned and
  // the frame is not taken.
  [[nodiscard]] vl::Result<void, MediaError> write_frame(std::vector<std::uint8_t>& frame);

  // Waits for the queued frames to be written, then finishes as VideoWriter::finish does.
  [[nodiscard]] vl::Result<std::filesystem::path, MediaError> finish() &&;
  // Lets the thread hand over what is queued, then stops ffmpeg and removes what it wrote, as
  // VideoWriter::cancel does; so does dropping the writer.
  void cancel() &&;

  BackgroundWriter(BackgroundWriter&&) noexcept;
  BackgroundWriter& operator=(BackgroundWriter&&) noexcept;
  ~BackgroundWriter();


 private:
  struct State;
  explicit BackgroundWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace vl_media::writer
