// The stream threads of the two audio recorders and the wait for their one report.

#include "audio_stream_thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vl_capture::audio {
namespace {

bool accepted_microphone_format(layer::SampleFormat f) {
  using F = layer::SampleFormat;
  return f == F::I16 || f == F::I32 || f == F::U16 || f == F::F32;
}

}  // namespace

void stream_thread(StreamArgs args, ReplySender<void> reply, std::stop_token stop) {
  const bool microphone = args.kind == StreamKind::Microphone;
  if (microphone && !accepted_microphone_format(args.format)) {
    (void)reply.send(vl::Err(
        RecordingError::audio("unsupported microphone sample format " + std::string(layer::format_name(args.format)))));
    return;
  }
  const layer::SampleFormat format = microphone ? args.format : layer::SampleFormat::F32;
  const std::string component = microphone ? "MicrophoneRecorder" : "SystemAudioRecorder";
  const std::string prefix = microphone ? "Microphone stream error: " : "System audio stream error: ";
  RecordingLog log = args.log;
  auto on_error = [log, component, prefix](const layer::AudioError& e) { log.error(component, prefix + e.text()); };
  auto stream = args.device->build_input_stream(args.config, format,
                                                sample_callback(std::move(args.writer), args.device_channels, args.rate, args.level),
                                                std::move(on_error));
  vl::Result<void, layer::AudioError> played = stream ? (*stream)->play() : vl::Result<void, layer::AudioError>(vl::Err(stream.error()));
  if (!played) {
    if (stream) stream->reset();
    const std::string text = played.error().text();
    (void)reply.send(vl::Err(RecordingError::audio(microphone ? text : "system audio: " + text)));
    return;
  }
  (void)reply.send(Reply<void>{});
  {
    // Asleep until the stop: the stream's own thread does the capturing.
    std::mutex mutex;
    std::condition_variable_any stopped;
    std::unique_lock lock(mutex);
    stopped.wait(lock, stop, [] { return false; });
  }
  stream->reset();  // capture stops; the layer's thread ends and lets go of the writer's sender
}

vl::Result<StoppableThread, RecordingError> launch_stream(StreamArgs args, std::chrono::milliseconds timeout,
                                                          std::string_view timeout_text) {
  auto [reply_tx, reply_rx] = channel<Reply<void>>();
  std::stop_source stop;
  const std::string name = args.kind == StreamKind::Microphone ? "vl-mic" : "vl-system-audio";
  auto started = try_spawn_named(name, [args = std::move(args), reply = std::move(reply_tx), token = stop.get_token()]() mutable {
    stream_thread(std::move(args), std::move(reply), token);
  });
  if (!started) return vl::Err(std::move(started).error());
  std::thread thread = std::move(*started);
  auto reply = reply_rx.recv_until(std::chrono::steady_clock::now() + timeout);
  if (reply && *reply) return StoppableThread(std::move(stop), std::move(thread));
  // A stream that failed has ended; one that is late must not go on capturing once it opens:
  // it finds the stop requested and drops its stream right after its report.
  stop.request_stop();
  if (reply) {
    thread.join();
    return vl::Err(std::move(*reply).error());
  }
  thread.detach();
  return vl::Err(RecordingError::audio(std::string(timeout_text)));
}

}  // namespace vl_capture::audio
