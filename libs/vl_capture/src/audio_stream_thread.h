#pragma once
// The stream thread shared by the microphone and system-audio recorders.

#include <chrono>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "vl_capture/audio_recorders.h"
#include "vl_capture/recorder_thread.h"

namespace vl_capture::audio {

enum class StreamKind { Microphone, SystemAudio };

struct StreamArgs {
  StreamKind kind = StreamKind::Microphone;
  Sender<AudioWriter::Message> writer;
  std::shared_ptr<layer::Device> device;
  layer::StreamConfig config;
  RecordingLog log;
  std::size_t device_channels = 1;
  std::uint32_t rate = 48000;
  layer::SampleFormat format = layer::SampleFormat::F32;  // the microphone's; system audio is always F32
  std::shared_ptr<std::atomic<float>> level;              // where the buffers' peaks go; none: nowhere
};

// Builds, plays and reports to `reply`; then keeps the stream until a stop is requested.
void stream_thread(StreamArgs args, ReplySender<void> reply, std::stop_token stop);

// Starts the stream thread and waits up to `timeout` for its report; the thread that reported
// success is returned with its stop source. On time-out the stop is requested and the thread
// left to end by itself.
[[nodiscard]] vl::Result<StoppableThread, RecordingError> launch_stream(StreamArgs args,
                                                                        std::chrono::milliseconds timeout,
                                                                        std::string_view timeout_text);

}  // namespace vl_capture::audio
