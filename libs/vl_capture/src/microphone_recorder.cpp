/*
 * Opens a microphone and pairs it with an audio writer: the device is looked up by id, by name or
 * as the default, a writer is spawned at its sample rate, and a stream is launched that feeds the
 * writer. Both start() overloads lead to open(), which has choose() find the device and then
 * builds the recorder step by step, so a failed step returns an error and no recorder. When a
 * requested microphone does not open, the system default is tried in its place.
 */
#include "vl_capture/audio_recorders.h"

#include "audio_stream_thread.h"
#include "vl_capture/discover.h"

namespace vl_capture {
namespace {

constexpr std::string_view kMicrophoneComponent = "MicrophoneRecorder";

// wanted_id is the id the source list gives for the device. It stays empty when the list has no
// match, and open() then asks the device itself.
struct Chosen {
  std::shared_ptr<audio::layer::Device> device;
  std::optional<std::string> wanted_id;
};

vl::Result<Chosen, RecordingError> choose(audio::layer::Host& host, const std::string& device,
                                          const std::vector<AudioDevice>& list) {
  const auto not_found = [&] { return vl::Err(RecordingError::audio("microphone not found: " + device)); };
  Chosen out;
  if (device.empty() || device == "default") {
    // For the default, the list only supplies the id to report; the device itself comes from
    // host.default_input(). An entry whose own id equals the request wins over the flagged one:
    // with entries "default" and "mic-1" (is_default), a request for "default" reports "default",
    // not "mic-1".
    for (const auto& m : list)
      if (m.id == device) out.wanted_id = m.id;
    if (!out.wanted_id)
      for (const auto& m : list)
        if (m.is_default) {
          out.wanted_id = m.id;
          break;
        }
    out.device = host.default_input();
    if (!out.device) return not_found();
    return out;
  }
  // Ids are tried over the whole list before names. If "USB Mic" is no id but is the name of entry
  // "m7", wanted_id becomes "m7" and wanted_name "USB Mic". If the list knows neither, wanted_name
  // alone is left for the search through the host's devices.
  std::optional<std::string> wanted_name;
  for (const auto& m : list)
    if (m.id == device) {
      out.wanted_id = m.id;
      wanted_name = m.name;
      break;
    }
  if (!out.wanted_id) {
    for (const auto& m : list)
      if (m.name == device) {
        out.wanted_id = m.id;
        break;
      }
    wanted_name = device;
  }
  auto devices = host.devices();
  if (!devices) return vl::Err(RecordingError::audio(devices.error().text()));
  for (const auto& d : *devices) {
    if (d->flow() != audio::layer::DataFlow::Capture) continue;
    const auto id = d->endpoint_id();
    const auto name = d->name();
    // Endpoints whose id or name cannot be read are compared on what can be read.
    const bool by_id = out.wanted_id && id && *id == *out.wanted_id;
    // Both paths above set wanted_name, from the matched entry or from the request, so it needs no
    // check here, while wanted_id does.
    const bool by_name = name && *name == *wanted_name;
    if (by_id || by_name) {
      out.device = d;
      return out;
    }
  }
  return not_found();
}

}  // namespace

vl::Result<MicrophoneRecorder, RecordingError> MicrophoneRecorder::start(const std::string& device, RecordingLog log) {
  return start(audio::layer::default_host(), device, std::move(log));
}

vl::Result<MicrophoneRecorder, RecordingError> MicrophoneRecorder::start(
    const std::shared_ptr<audio::layer::Host>& host, const std::string& device, RecordingLog log,
    std::chrono::milliseconds open_timeout) {
  auto first = open(host, device, log, open_timeout);
  // A request for "default" is not retried, because the second open would only repeat it. If the
  // fallback fails too, the caller gets the fallback's error and the first one is found only in
  // the log.
  if (first || device == "default") return first;
  log.warning(kMicrophoneComponent, "Microphone " + device + " did not open (" + first.error().fmt() + "); using the system default");
  return open(host, "default", std::move(log), open_timeout);
}

vl::Result<MicrophoneRecorder, RecordingError> MicrophoneRecorder::open(const std::shared_ptr<audio::layer::Host>& host,
                                                                        const std::string& device, RecordingLog log,
                                                                        std::chrono::milliseconds open_timeout) {
  const std::vector<AudioDevice> list = discover::list_microphones(*host);
  auto chosen = choose(*host, device, list);
  if (!chosen) return vl::Err(chosen.error());
  const auto& dev = chosen->device;

  std::string display_name;
  for (const auto& m : list)
    if (m.id == device) display_name = m.name;
  // Only ids were compared above, so a microphone requested by name has no display name yet. The
  // device is asked for it, and a name that cannot be read fails the open.
  if (display_name.empty()) {
    auto n = dev->name();
    if (!n) return vl::Err(RecordingError::audio(n.error().text()));
    display_name = *n;
  }
  std::string id;
  // The id falls back from the list's to the endpoint's and last to the display name, so an
  // unreadable endpoint id does not fail the open.
  if (chosen->wanted_id) {
    id = *chosen->wanted_id;
  } else if (auto e = dev->endpoint_id()) {
    id = *e;
  } else {
    id = display_name;
  }
  // choose() filters by flow only while it searches host.devices(); a default input reaches this
  // point unchecked.
  if (dev->flow() != audio::layer::DataFlow::Capture)
    return vl::Err(RecordingError::audio("Device does not support input"));
  auto config = dev->default_config();
  if (!config) return vl::Err(RecordingError::audio(config.error().text()));

  MicrophoneRecorder r;
  r.channels_ = audio::writer_channels(config->channels);
  r.rate_ = config->sample_rate;
  // The writer has to exist before the stream, whose arguments include its sender.
  auto writer = AudioWriter::spawn(r.rate_, r.channels_, log, std::string(kMicrophoneComponent));
  if (!writer) return vl::Err(writer.error());
  r.writer_ = std::make_unique<AudioWriter>(std::move(*writer));
  // The stream is given the device's own channel count, while the writer was spawned with the
  // count from writer_channels(); the two can differ.
  audio::StreamArgs args{audio::StreamKind::Microphone,
                         r.writer_->sender(),
                         dev,
                         {config->channels, config->sample_rate, 0},
                         log,
                         config->channels,
                         config->sample_rate,
                         config->format,
                         r.level_};
  auto launched = audio::launch_stream(std::move(args), open_timeout, "timeout opening microphone");
  if (!launched) return vl::Err(launched.error());  // the writer goes with `r`
  r.stream_ = std::move(*launched);
  r.id_ = std::move(id);
  r.name_ = std::move(display_name);
  log.notice(kMicrophoneComponent, "Microphone opened. name=\"" + r.name_ + "\" id=" + r.id_ + " rate=" + std::to_string(r.rate_) +
                             " channels=" + std::to_string(r.channels_));
  return r;
}

void MicrophoneRecorder::stop() {
  // The stream sends to the writer, so it is stopped first.
  stream_.stop();
  if (writer_) writer_->stop();
}

}  // namespace vl_capture
