#pragma once
// A video file's sound as a recording holds it: on the picture's clock, whose time 0 is the
// picture's first frame, so that sample 0 of the written track plays with that frame. The
// sound's own start (a later start time, an edit list's empty edit) is kept as silence before
// it, sound from before the picture is cut off, and a gap within it is filled with silence:
// each sample stays where the file's own timestamps put it.

#include <cstdint>
#include <string>

#include "vl_capture/video_probe.h"

namespace vl_capture::ffmpeg {

// The filter chain for the file's sound stream, resampled to `rate`.
std::string sound_on_picture_clock(const VideoProbe& probe, std::uint32_t rate);

}  // namespace vl_capture::ffmpeg
