/*
 * Records what the default output device plays. An AudioWriter is set up in the device's own rate,
 * then a capture stream is launched that feeds it through its sender. The returned recorder owns
 * both, and any step that fails ends the start with an audio error or the writer's or stream's
 * own.
 */
#include "vl_capture/audio_recorders.h"

#include "audio_stream_thread.h"

namespace vl_capture {
namespace {

constexpr std::string_view kSystemAudioComponent = "SystemAudioRecorder";

}  // namespace

vl::Result<SystemAudioRecorder, RecordingError> SystemAudioRecorder::start(RecordingLog log) {
  return start(audio::layer::default_host(), std::move(log));
}

vl::Result<SystemAudioRecorder, RecordingError> SystemAudioRecorder::start(
    const std::shared_ptr<audio::layer::Host>& host, RecordingLog log, std::chrono::milliseconds open_timeout) {
  auto device = host->default_output();
  if (!device) return vl::Err(RecordingError::audio("no output device for system audio"));
  if (device->flow() != audio::layer::DataFlow::Render)
    return vl::Err(RecordingError::audio("system audio: Device does not support output"));
  auto config = device->default_config();
  if (!config) return vl::Err(RecordingError::audio("system audio: " + config.error().text()));

  // The writer's channel count may differ from the device's, so the stream is given the device's
  // count while the writer and the log line use this one.
  const std::uint16_t channels = audio::writer_channels(config->channels);
  auto writer = AudioWriter::spawn(config->sample_rate, channels, log, std::string(kSystemAudioComponent));
  if (!writer) return vl::Err(writer.error());
  SystemAudioRecorder r;
  // The writer has to exist before the stream arguments are built, because they take its sender.
  r.writer = std::make_unique<AudioWriter>(std::move(*writer));
  // The name serves only the log line, so a device that cannot tell it is recorded all the same.
  const std::string name = device->name().value_or(std::string());
  audio::StreamArgs args{audio::StreamKind::SystemAudio,
                         r.writer->sender(),
                         device,
                         {config->channels, config->sample_rate, 0},
                         log,
                         config->channels,
                         config->sample_rate,
                         audio::layer::SampleFormat::F32,
                         nullptr};
  auto launched = audio::launch_stream(std::move(args), open_timeout, "timeout opening system audio");
  // On this return r goes out of scope and takes the writer it already owns with it.
  if (!launched) return vl::Err(launched.error());
  r.stream = std::move(*launched);
  log.notice(kSystemAudioComponent, "System audio loopback opened. device=\"" + name + "\" rate=" +
                             std::to_string(config->sample_rate) + " channels=" + std::to_string(channels));
  return r;
}

}  // namespace vl_capture
