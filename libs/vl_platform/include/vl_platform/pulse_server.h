#pragma once
// A private PulseAudio server for tests: its own runtime folder under /tmp, a null sink whose
// monitor is the "system audio", and a sine source as the microphone, both the server's
// defaults. $PULSE_SERVER points at it while it runs (so nothing reaches a user's own server)
// and gets its old value back afterwards; the server is killed and its folder removed when
// this object goes. As root the server needs --system=false, and warns that it runs as root.
//
//   vl_platform::PulseServer pulse;
//   if (!pulse.ok()) ...;                 // pulseaudio is not installed or did not answer
//   auto host = vl_platform::audio::open_pulse_host();

#include <filesystem>
#include <optional>
#include <string>

#include "vl_platform/child_process.h"

namespace vl_platform {

class PulseServer {
 public:
  static constexpr const char* kSink = "vl_test_sink";
  static constexpr const char* kSource = "vl_test_tone";
  static constexpr unsigned kRate = 48000;

  /// The microphone a sink's monitor is remapped as, with `Options::monitor_as_microphone`.
  static constexpr const char* kMonitorMicrophone = "vl_test_monitor_mic";

  struct Options {
    unsigned tone_hz = 440;  // the sine source's frequency
    // A reader of the sink's monitor at 10 ms of its own, as a sound card's steady period; without
    // it an idle sink renders in long blocks, as a desktop's null sink does.
    bool busy_sink = true;
    // The sink's monitor also as a source of its own (module-remap-source), the default one.
    bool monitor_as_microphone = false;
  };

  /// `tone_hz`: the sine source's frequency.
  explicit PulseServer(unsigned tone_hz = 440) : PulseServer(Options{tone_hz}) {}
  explicit PulseServer(const Options& options);
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  bool ok() const { return ok_; }
  /// The server's process id, -1 when it did not start.
  pid_t pid() const { return server_ ? server_->pid() : -1; }
  /// Waits (up to a loaded machine's start-up wait) until the sink's monitor hands a stream of
  /// its own short buffers: an idle sink first plays out the long block it was rendering, and
  /// whatever is played into it meanwhile comes after that block. False when it never does.
  bool await_short_blocks() const;
  /// What the server wrote to its standard error (for a test's failure message).
  std::string log() const;

 private:
  std::filesystem::path folder_;
  bool keep_sink_busy();
  bool make_default_source(const std::string& source);

  std::optional<ChildProcess> server_;
  std::optional<ChildProcess> listener_;  // keeps the sink's blocks short
  std::string address_;
  std::optional<std::string> old_server_;
  bool ok_ = false;
};

}  // namespace vl_platform
