#pragma once
// The ffmpeg processes started ahead for decoders with DecodeOptions::from_spare (a few, about
// 47 MB each) serve a user who waits on pictures, such as the editor's preview. That user holds
// a SpareDecoders for as long as it may decode: spares are kept only while one is held, and
// those waiting end with the last holder, or when they have waited a few seconds untaken. The
// next decode from a spare starts them again.

namespace vl_media::reader {

class SpareDecoders {
 public:
  SpareDecoders();
  ~SpareDecoders();
  SpareDecoders(const SpareDecoders&) = delete;
  SpareDecoders& operator=(const SpareDecoders&) = delete;
};

}  // namespace vl_media::reader
