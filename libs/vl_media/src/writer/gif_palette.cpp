/*
 * Runs ffmpeg over a GIF's frames to make its palette image, and keeps that image on disk while
 * the object lives. Spawning reserves the image's name and starts a VideoWriter on it; frames then
 * go to that writer, and finishing it puts the image in place. The destructor deletes the image,
 * so it has to be read before then.
 */
#include "vl_media/writer/gif_palette.h"

#include <utility>

#include "output_files.h"

namespace vl_media::writer {

namespace fs = std::filesystem;

vl::Result<GifPalette, MediaError> GifPalette::spawn(const fs::path& gif, const WriterOptions& options) {
  GifPalette palette;
  // The file is made first, so that its name is ours alone; ffmpeg's image replaces it.
  auto path = create_partial_output(fs::path(gif).replace_extension(".png"));
  if (!path) return vl::Err(path.error());
  palette.path_ = *path;
  auto writer = VideoWriter::start(palette.path_, options, VideoWriter::Output::GifPalette);
  if (!writer) return vl::Err(writer.error());
  palette.writer_.emplace(std::move(*writer));
  return palette;
}

vl::Result<void, MediaError> GifPalette::write_frame(std::span<const std::uint8_t> frame) {
  if (!writer_) return vl::Err(MediaError::io_message("palette already finished"));
  return writer_->write_frame(frame);
}

vl::Result<void, MediaError> GifPalette::finish() {
  if (!writer_) return vl::Err(MediaError::io_message("palette already finished"));
  // With writer_ emptied first, later calls answer "already finished" even if this one fails;
  // path_ stays set, so the destructor still removes the file.
  VideoWriter writer = std::move(*writer_);
  writer_.reset();
  auto done = std::move(writer).finish();
  if (!done) return vl::Err(done.error());
  return {};
}

GifPalette::~GifPalette() { remove(); }

void GifPalette::remove() noexcept {
  writer_.reset();  // a writer dropped unfinished stops ffmpeg and removes its partial image
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove(path_, ec);
  path_.clear();
}

GifPalette::GifPalette(GifPalette&& other) noexcept
    : writer_(std::move(other.writer_)), path_(std::exchange(other.path_, {})) {
  // A moved-from optional still holds a value; without the reset, `other` would keep a hollow
  // writer.
  other.writer_.reset();
}

GifPalette& GifPalette::operator=(GifPalette&& other) noexcept {
  if (this != &other) {
    remove();
    writer_ = std::move(other.writer_);
    other.writer_.reset();
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

}  // namespace vl_media::writer
