// The PulseAudio host. Devices are the server's sources (capture) and sinks (render); a stream
// on a sink records the sink's monitor source, which is what the sink plays. Listing uses the
// asynchronous API on a private main loop run until each query is answered; a recording is a
// stream of the asynchronous API stamped by the server's timing (pulse_record_stream.h).

#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <vector>

#include "pulse_record_stream.h"
#include "pulse_stream.h"
#include "vl_core/env.h"
#include "vl_platform/audio.h"

namespace vl_platform::audio {
namespace {

// Owns copies of the strings, because the server's info structures are valid only during the
// callback that delivers them.
struct DeviceRecord {
  std::string name;         // the server's name of the source or sink (the endpoint id)
  std::string description;  // what people read
  DataFlow flow = DataFlow::Capture;
  DeviceConfig config;
};

// One connection to the server, used for the listing queries.
class Connection {
 public:
  // Blocks until the server accepts or refuses the connection. A failure shows only in ready(),
  // which must be checked before making a query.
  Connection() : loop_(pa_mainloop_new()) {
    if (!loop_) return;
    context_ = pa_context_new(pa_mainloop_get_api(loop_), "vorelle");
    // The flag keeps the library from starting a server when none is running.
    if (!context_ || pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return;
    for (;;) {
      const pa_context_state_t s = pa_context_get_state(context_);
      if (s == PA_CONTEXT_READY) {
        ready_ = true;
        return;
      }
      // This loop has no thread, so state changes and replies arrive only while it is iterated
      // here or in wait().
      if (!PA_CONTEXT_IS_GOOD(s) || pa_mainloop_iterate(loop_, 1, nullptr) < 0) return;
    }
  }
  ~Connection() {
    // The context goes before the loop, whose API it uses. This also cleans up after a constructor
    // that gave up halfway.
    if (context_) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    if (loop_) pa_mainloop_free(loop_);
  }
  // A copy would free the same loop and context twice.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool ready() const { return ready_; }

  // Runs the loop until `op` is done.
  bool wait(pa_operation* op) {
    // The library returns a null operation when it could not send the query; no callback will then
    // run, and the caller's result stays as it was.
    if (!op) return false;
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
      if (pa_mainloop_iterate(loop_, 1, nullptr) < 0) break;
    pa_operation_unref(op);
    return true;
  }

  // Capture devices come first, then render devices. The callbacks fill the local `out` through
  // `user`, which works because wait() runs them before this function returns.
  std::vector<DeviceRecord> list() {
    std::vector<DeviceRecord> out;
    wait(pa_context_get_source_info_list(
        context_,
        [](pa_context*, const pa_source_info* i, int eol, void* user) {
          // The list ends with a call that has `eol` set and no device.
          if (eol || !i || i->monitor_of_sink != PA_INVALID_INDEX) return;  // monitors show up as sinks
          static_cast<std::vector<DeviceRecord>*>(user)->push_back(
              {i->name, i->description ? i->description : i->name, DataFlow::Capture,
               {i->sample_spec.channels, i->sample_spec.rate, SampleFormat::F32}});
        },
        &out));
    wait(pa_context_get_sink_info_list(
        context_,
        [](pa_context*, const pa_sink_info* i, int eol, void* user) {
          if (eol || !i) return;
          static_cast<std::vector<DeviceRecord>*>(user)->push_back(
              {i->name, i->description ? i->description : i->name, DataFlow::Render,
               {i->sample_spec.channels, i->sample_spec.rate, SampleFormat::F32}});
        },
        &out));
    return out;
  }

  // First the default source's name, then the default sink's; a name the server does not give
  // stays empty.
  std::pair<std::string, std::string> defaults() {
    std::pair<std::string, std::string> out;
    wait(pa_context_get_server_info(
        context_,
        [](pa_context*, const pa_server_info* i, void* user) {
          auto* o = static_cast<std::pair<std::string, std::string>*>(user);
          if (!i) return;
          if (i->default_source_name) o->first = i->default_source_name;
          if (i->default_sink_name) o->second = i->default_sink_name;
        },
        &out));
    return out;
  }

 private:
  pa_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool ready_ = false;
};

// A snapshot from the time of listing: it holds no connection, and later changes on the server do
// not show in it.
class PulseDevice : public Device {
 public:
  explicit PulseDevice(DeviceRecord r) : r_(std::move(r)) {}
  vl::Result<std::string, AudioError> name() const override { return r_.description; }
  vl::Result<std::string, AudioError> endpoint_id() const override { return r_.name; }
  DataFlow flow() const override { return r_.flow; }
  vl::Result<DeviceConfig, AudioError> default_config() const override { return r_.config; }

  vl::Result<std::unique_ptr<Stream>, AudioError> build_input_stream(const StreamConfig& config, SampleFormat format,
                                                                     DataCallback data, ErrorCallback error) override {
    // The configuration is checked before the buffer size is computed from it and before the
    // server is contacted.
    if (auto ok = check_stream_config(config); !ok) return vl::Err(ok.error());
    if (format != SampleFormat::F32) return vl::Err(AudioError{ErrorKind::ConfigNotSupported, ""});
    // A sink is recorded through its monitor, which the server names after it: "speakers" is read
    // from "speakers.monitor".
    const std::string source = r_.flow == DataFlow::Render ? r_.name + ".monitor" : r_.name;
    auto stream = detail::PulseRecordStream::open(source, config, detail::pulse_buffer_frames(config), std::move(data),
                                                  std::move(error));
    if (!stream) return vl::Err(stream.error());
    std::unique_ptr<Stream> out = std::move(*stream);
    return out;
  }

 private:
  DeviceRecord r_;
};

// Keeps no connection between calls; each query opens one and closes it on return, so a server
// restarted in between is found again.
class PulseHost : public Host {
 public:
  std::string_view name() const override { return "pulse"; }

  vl::Result<std::vector<std::shared_ptr<Device>>, AudioError> devices() override {
    Connection c;
    // An unreachable server is an error here, whereas a reachable one without devices gives an
    // empty list.
    if (!c.ready()) return vl::Err(AudioError{ErrorKind::HostNotAvailable, ""});
    std::vector<std::shared_ptr<Device>> out;
    for (auto& r : c.list()) out.push_back(std::make_shared<PulseDevice>(std::move(r)));
    return out;
  }
  std::shared_ptr<Device> default_input() override { return default_of(DataFlow::Capture); }
  std::shared_ptr<Device> default_output() override { return default_of(DataFlow::Render); }

 private:
  // Looks the default's name up in a fresh list. The result is null without a server or when the
  // name is not listed, as when the default source is a sink's monitor, which list() leaves out.
  std::shared_ptr<Device> default_of(DataFlow flow) {
    Connection c;
    if (!c.ready()) return nullptr;
    const auto [source, sink] = c.defaults();
    const std::string& wanted = flow == DataFlow::Capture ? source : sink;
    for (auto& r : c.list())
      if (r.flow == flow && r.name == wanted) return std::make_shared<PulseDevice>(std::move(r));
    return nullptr;
  }
};

}  // namespace

// The probe only tells whether a server answers and is closed on return; the host connects anew
// for each query.
std::shared_ptr<Host> open_pulse_host() {
  Connection probe;
  if (!probe.ready()) return nullptr;
  return std::make_shared<PulseHost>();
}

// Both hosts are made once, on the first call, and creating the PulseAudio one contacts no server.
// Without a server it is still returned, and devices() then reports HostNotAvailable. The variable
// is read on each call, so the choice can change between calls.
std::shared_ptr<Host> default_host() {
  static const std::shared_ptr<Host> pulse = std::make_shared<PulseHost>();
  static const std::shared_ptr<Host> synthetic = std::make_shared<SyntheticHost>();
  return vl::env::value("VL_AUDIO") == "synthetic" ? synthetic : pulse;
}

}  // namespace vl_platform::audio
