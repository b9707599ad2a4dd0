#pragma once
// Media files made once per test run with ffmpeg's lavfi sources, below VL_TEST_TMP, and the
// frames a decoder gives of them.

#include <filesystem>
#include <string>
#include <vector>

#include "vl_media/reader/video_decoder.h"

namespace vl_media::testing {

struct Fixtures {
  std::filesystem::path dir;
  std::filesystem::path clip_mp4;  // 320x240, 30 fps, 1 s of testsrc2 + 440 Hz AAC
  std::filesystem::path tone_m4a;  // 1 s, 440 Hz, AAC, 44.1 kHz mono
  std::filesystem::path tone_wav;  // 1 s, 440 Hz, 48 kHz mono PCM: an exact sample count
  std::filesystem::path hls;       // rec.m3u8 with its segments (2 s of 160x120 video)
  std::filesystem::path fmp4_hls;  // red.m3u8 in the recorder's layout: fragmented-MP4 segments of
                                   // 1 s, 160x120 at 25 fps, red for 1.5 s, then blue for 1.5 s
  std::filesystem::path odd_mkv;   // 63x47 FFV1, 10 frames at 10 fps
};

// Generates the files on first use; fails the calling test when ffmpeg cannot make them.
const Fixtures& fixtures();

// A fresh empty directory below VL_TEST_TMP for one test.
std::filesystem::path scratch_dir(const std::string& name);

// Runs ffmpeg or ffprobe (found on PATH) with `args`; returns its standard output, or
// throws nothing and returns "" with a test failure when it exits non-zero.
std::string run_tool(const std::string& tool, const std::vector<std::string>& args);

// The first `count` frames of `file` decoded with `options`, fewer where the video ends or its
// decoding fails first; a decoder that does not open fails the calling test.
std::vector<reader::VideoFrame> first_frames(const std::filesystem::path& file, const reader::DecodeOptions& options,
                                             int count);

}  // namespace vl_media::testing
