#pragma once
// Finished recording folders as the recorder leaves them, for the tests of everything that reads,
// joins, extends or shortens a recording: metadata.json and metadata-raw.json from the
// recording-folder writer, the input event files, the cursor pictures with cursors.json, and
// real media made by ffmpeg: the screen and camera as HLS (or the camera as one MP4), the
// microphone and system audio as m4a. Each medium is made once per build tree for its
// parameters and copied in; parallel test processes wait for the first to make it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "vl_recording/metadata/recording_info.h"

namespace vl_capture::testing {

// A test picture with a frame counter; a sound is a sine tone.
struct ScreenVideo {
  std::uint32_t width = 320;
  std::uint32_t height = 180;
  int fps = 30;
  double seconds = 4;
};

enum class CameraFile { Hls, Mp4 };

struct RecordingSpec {
  vl_recording::RecordingInfo info;    // sessions, crop, bounds, audio and camera channels
  bool screen_video = true;            // write the screen recording
  ScreenVideo screen;                  // its picture and length
  // Every audio channel of `info` gets its m4a of screen.seconds (a tone; the microphone at
  // 440 Hz, system audio at 660 Hz); the camera its video (160x90 at screen.fps).
  bool media_files = true;
  CameraFile camera_file = CameraFile::Hls;
  std::vector<double> click_times_ms;  // mouse presses after the first session's start
  bool event_files = true;             // write the input event files (with an input recorder)
  bool cursors = true;                 // cursors/arrow.png and cursors.json (with a cursor recorder)
};

// A recording with one 4 s session from process time 1000, captured at 320x180 on a display at
// the origin, with input and cursor recorders.
RecordingSpec screen_recording();

struct RecordingSounds {
  bool microphone = false;    // channel 2
  bool system_audio = false;  // the next channel
  bool camera = false;        // the channel after the sound channels
};
// A recording of one session as long as the screen video, at its size, with input and cursor
// recorders and the chosen sound and camera channels.
RecordingSpec full_recording(const ScreenVideo& screen, const RecordingSounds& with = {});

// Writes the folder `dir` (created) and returns it. Failures are reported to the running test.
std::filesystem::path make_recording(const std::filesystem::path& dir, const RecordingSpec& spec);

// A video file to add to a recording: the test picture at its size and rate, with a tone when
// `sound`, H.264 in MP4; made once per build tree and returned from the cache (do not change it).
std::filesystem::path clip_video(const ScreenVideo& picture, bool sound);

// Kills (SIGKILL) the first ffmpeg seen running with `work` as its current folder: a run killed
// halfway, for the tests that a failed operation leaves the recording as it was. Stops looking
// when the thread is stopped.
std::jthread kill_ffmpeg_in(const std::filesystem::path& work);

}  // namespace vl_capture::testing
