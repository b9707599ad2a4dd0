#include "vl_platform/pulse_server.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "vl_core/env.h"
#include "vl_platform/audio.h"

namespace vl_platform {
namespace {

// A loaded machine may take seconds to bring the server up.
constexpr auto kStartWait = std::chrono::seconds(20);

// Whether `device` delivers short buffers: a stream of its own gets two within the wait. The
// first may take as long as the block the device was rendering when the listener came.
bool delivers_short_blocks(const std::shared_ptr<audio::Device>& device,
                           std::chrono::steady_clock::time_point deadline) {
  if (!device) return false;
  const auto config = device->default_config();
  if (!config) return false;
  auto delivered = std::make_shared<std::atomic<int>>(0);
  auto stream = device->build_input_stream(
      audio::StreamConfig{config->channels, config->sample_rate, config->sample_rate / 100}, audio::SampleFormat::F32,
      [delivered](const audio::InputBuffer&, const audio::CallbackInfo&) { ++*delivered; },
      [](const audio::AudioError&) {});
  if (!stream || !(*stream)->play()) return false;
  while (*delivered < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return *delivered >= 2;
}

}  // namespace

PulseServer::PulseServer(const Options& options) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vl-pulse-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return;
  folder_ = pattern;
  const std::string dir = folder_.string();
  const std::string rate = std::to_string(kRate);
  // `env` gives the server its own runtime and home folders; no shell is involved.
  Command cmd{"env",
              {"XDG_RUNTIME_DIR=" + dir, "PULSE_RUNTIME_PATH=" + dir, "HOME=" + dir, "pulseaudio", "-n",
               "--daemonize=no", "--system=false", "--exit-idle-time=-1", "--use-pid-file=no",
               "--disallow-exit", "--log-target=file:" + dir + "/server.log", "--log-level=info",
               "-L", std::string("module-null-sink sink_name=") + kSink + " rate=" + rate + " channels=2",
               "-L", "module-native-protocol-unix socket=" + dir + "/native auth-anonymous=1",
               "-L", std::string("module-sine-source source_name=") + kSource + " rate=" + rate +
                         " frequency=" + std::to_string(options.tone_hz)}};
  if (options.monitor_as_microphone)
    cmd.args.insert(cmd.args.end(), {"-L", std::string("module-remap-source source_name=") + kMonitorMicrophone +
                                               " master=" + kSink + ".monitor"});
  auto child = ChildProcess::spawn(cmd);
  if (!child) return;
  server_.emplace(std::move(*child));
  address_ = "unix:" + dir + "/native";
  old_server_ = vl::env::value("PULSE_SERVER");
  ::setenv("PULSE_SERVER", address_.c_str(), 1);
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (std::chrono::steady_clock::now() < deadline) {
    auto exited = server_->try_wait();
    if (!exited || *exited) break;
    if (auto host = audio::open_pulse_host()) {
      ok_ = !options.busy_sink || (keep_sink_busy() && delivers_short_blocks(host->default_output(), deadline));
      if (ok_ && options.monitor_as_microphone) ok_ = make_default_source(kMonitorMicrophone);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// An idle null sink renders its monitor in blocks of its longest latency (2 s), and a stream
// that starts listening waits out the block under way. A reader of its own at 10 ms keeps the
// blocks short, like a sound card's steady period; the server counts as up once the monitor
// delivers so. (The sine source is left alone: it answers a lone stream at once, and a second
// stream on it waits for the first one's block.)
bool PulseServer::keep_sink_busy() {
  Command cmd{"parec", {"--latency-msec=10", "--raw", std::string("--device=") + kSink + ".monitor", "/dev/null"}};
  auto child = ChildProcess::spawn(cmd);
  if (!child) return false;
  listener_.emplace(std::move(*child));
  return true;
}

bool PulseServer::make_default_source(const std::string& source) {
  auto done = run_to_completion(Command{"pactl", {"set-default-source", source}});
  return done && done->exit_code == 0;
}

bool PulseServer::await_short_blocks() const {
  auto host = audio::open_pulse_host();
  return host && delivers_short_blocks(host->default_output(), std::chrono::steady_clock::now() + kStartWait);
}

PulseServer::~PulseServer() {
  if (listener_) {
    listener_->kill();
    (void)listener_->wait();
  }
  if (!address_.empty()) {
    if (old_server_) {
      ::setenv("PULSE_SERVER", old_server_->c_str(), 1);
    } else {
      ::unsetenv("PULSE_SERVER");
    }
  }
  if (server_) {
    server_->kill();
    (void)server_->wait();
  }
  std::error_code ec;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

std::string PulseServer::log() const {
  std::ifstream in(folder_ / "server.log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vl_platform
