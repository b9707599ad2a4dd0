#pragma once
// Recorders made up for the Recorder's tests: each writes what it was asked into one shared
// journal, fails where the test says, and runs a thread of its own like a real recorder, so a
// recorder the Recorder forgets to stop shows up as a thread left running.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <functional>

#include "vl_capture/recorder_parts.h"
#include "vl_capture/recorder_thread.h"

namespace vl_capture::testing {

struct FakeWorld {
  std::vector<std::string> journal;               // "camera.end_session", "microphone.start_session <file>"
  std::map<std::string, RecordingError> failing;  // journal entry's first word -> its error
  double process_ms = 1000;                       // the clocks, moved by the test
  double unix_ms = 1.7e12;
  double display_delay_ms = 0;  // how long before the clock the display's first picture was grabbed
  double display_tail_ms = 0;   // how far past the clock the display's video runs when it stops
  bool display_cut_short = false;  // its capture ended by itself, display_tail_ms (< 0) before the end
  std::optional<std::string> display_last_error;
  float input_level = 0;             // what every fake audio part reports
  std::optional<std::uint64_t> free_bytes;       // the disk's free room; none: it cannot be asked
  std::map<std::string, std::string> ended;      // part name -> how its ffmpeg ended by itself
  std::uint64_t camera_channel = 0;  // what the repeater was started with
  DiscoveredSources sources;
  std::function<void(const std::string&)> seen;  // told of each call as it is made

  FakeWorld() { sources.displays.push_back({1, "Display 1 (primary)", {0, 0, 1920, 1080}, 1.0, 60.0, true}); }

  // Records the call; its error when the test made it fail.
  std::optional<RecordingError> call(const std::string& what, const std::string& detail = "") {
    journal.push_back(detail.empty() ? what : what + " " + detail);
    if (seen) seen(what);
    auto it = failing.find(what);
    if (it == failing.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> ended_of(const std::string& part) const {
    auto it = ended.find(part);
    if (it == ended.end()) return std::nullopt;
    return it->second;
  }
  bool called(const std::string& entry) const {
    for (const auto& e : journal) {
      if (e == entry) return true;
    }
    return false;
  }
  int count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : journal) n += e == entry;
    return n;
  }
};

class FakePart {
 protected:
  FakePart(std::shared_ptr<FakeWorld> world, std::string name)
      : world_(std::move(world)), name_(std::move(name)),
        thread_("vl-fake-" + name_, [](std::stop_token stop) {
          while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }) {}
  vl::Result<void, RecordingError> step(const std::string& op, const std::string& detail = "") {
    if (auto e = world_->call(name_ + "." + op, detail)) return vl::Err(*e);
    return {};
  }
  void stop_thread() {
    world_->call(name_ + ".stop");
    thread_.stop();
  }
  std::shared_ptr<FakeWorld> world_;
  std::string name_;

 private:
  StoppableThread thread_;
};

class FakeDisplay final : public DisplayPart, FakePart {
 public:
  explicit FakeDisplay(std::shared_ptr<FakeWorld> w) : FakePart(std::move(w), "display") {}
  vl::Result<double, RecordingError> start_session(std::uint64_t s, const std::filesystem::path&) override {
    if (auto r = step("start_session", std::to_string(s)); !r) return vl::Err(r.error());
    return world_->process_ms - world_->display_delay_ms;
  }
  vl::Result<SessionVideo, RecordingError> end_session(double) override {
    if (auto r = step("end_session"); !r) return vl::Err(r.error());
    return SessionVideo{60, world_->process_ms + world_->display_tail_ms, world_->display_cut_short};
  }
  void shutdown() override { stop_thread(); }
  std::optional<std::string> last_error() const override { return world_->display_last_error; }
  std::optional<std::string> ended() override { return world_->ended_of(name_); }
};

class FakeInput final : public InputPart, FakePart {
 public:
  explicit FakeInput(std::shared_ptr<FakeWorld> w) : FakePart(std::move(w), "input") {}
  vl::Result<void, RecordingError> start_session(std::uint64_t s, const std::filesystem::path&) override {
    return step("start_session", std::to_string(s));
  }
  vl::Result<void, RecordingError> end_session() override { return step("end_session"); }
  void stop() override { stop_thread(); }
  std::function<void(const std::string&)> cursor_id_sink() const override {
    return [w = world_](const std::string& id) { w->call("input.cursor", id); };
  }
};

class FakeCursor final : public CursorPart, FakePart {
 public:
  explicit FakeCursor(std::shared_ptr<FakeWorld> w) : FakePart(std::move(w), "cursor") {}
  void stop() override { stop_thread(); }
};

class FakeAudio final : public AudioPart, FakePart {
 public:
  FakeAudio(std::shared_ptr<FakeWorld> w, std::string name, std::optional<std::string> id)
      : FakePart(std::move(w), std::move(name)), id_(std::move(id)) {}
  vl::Result<void, RecordingError> start_session(const std::filesystem::path& file) override {
    return step("start_session", file.filename().string());
  }
  vl::Result<void, RecordingError> begin_session(double start_ms) override {
    return step("begin_session", std::to_string(static_cast<long long>(start_ms)));
  }
  PendingReply<void> end_session(double end_ms) override {
    return PendingReply<void>::ready(step("end_session", std::to_string(static_cast<long long>(end_ms))));
  }
  void stop() override { stop_thread(); }
  std::optional<std::string> device_id() const override { return id_; }
  float input_level() const override { return world_->input_level; }
  std::optional<std::string> failure() override { return world_->ended_of(name_); }

 private:
  std::optional<std::string> id_;
};

class FakeCamera final : public CameraPart, FakePart {
 public:
  FakeCamera(std::shared_ptr<FakeWorld> w, std::shared_ptr<CameraRecorder> reader)
      : FakePart(std::move(w), "camera"), reader_(std::move(reader)) {}
  vl::Result<void, RecordingError> start_session(std::uint64_t s, const std::filesystem::path&, double start_ms) override {
    return step("start_session", std::to_string(s) + " " + std::to_string(static_cast<long long>(start_ms)));
  }
  void hold_session() override { (void)step("hold_session"); }
  vl::Result<std::uint64_t, RecordingError> end_session(double end_ms) override {
    if (auto r = step("end_session", std::to_string(static_cast<long long>(end_ms))); !r) return vl::Err(r.error());
    return std::uint64_t{30};
  }
  void stop() override { stop_thread(); }
  std::uint64_t frames_received() const override { return 31; }
  std::optional<std::string> failure() override { return world_->ended_of(name_); }

 private:
  std::shared_ptr<CameraRecorder> reader_;  // held like the real repeater holds it
};

// A camera reader with no ffmpeg behind it: only its name matters to the Recorder.
inline std::shared_ptr<CameraRecorder> fake_camera_reader(const std::string& name) {
  return std::make_shared<CameraRecorder>(name, std::make_shared<CameraFrameSlot>(), 2, 2, nullptr);
}

template <class Part>
Started<Part> started_or_failed(FakeWorld& w, const std::string& what, const std::string& detail,
                                std::unique_ptr<Part> part) {
  if (auto e = w.call(what, detail)) return vl::Err(*e);
  return std::unique_ptr<Part>(std::move(part));
}

inline RecorderParts fake_parts(const std::shared_ptr<FakeWorld>& world) {
  RecorderParts p;
  p.sources = [world] { return world->sources; };
  p.input = [world](RecordingLog, bool keys) {
    return started_or_failed<InputPart>(*world, "input.start", keys ? "keys" : "",
                                        std::make_unique<FakeInput>(world));
  };
  p.cursor = [world](const std::filesystem::path&, RecordingLog, std::function<void(const std::string&)> sink) {
    sink("arrow");  // as the real one does with the first cursor it sees
    return started_or_failed<CursorPart>(*world, "cursor.start", "", std::make_unique<FakeCursor>(world));
  };
  p.microphone = [world](const std::string& device, RecordingLog) {
    return started_or_failed<AudioPart>(*world, "microphone.start", "",
                                        std::make_unique<FakeAudio>(world, "microphone", "id:" + device));
  };
  p.system_audio = [world](RecordingLog) {
    return started_or_failed<AudioPart>(*world, "systemAudio.start", "",
                                        std::make_unique<FakeAudio>(world, "systemAudio", std::nullopt));
  };
  p.camera = [world](const std::string& device,
                     RecordingLog) -> vl::Result<std::shared_ptr<CameraRecorder>, RecordingError> {
    if (auto e = world->call("camera.open", device)) return vl::Err(*e);
    return fake_camera_reader(device);
  };
  p.camera_repeater = [world](std::shared_ptr<CameraRecorder> reader, std::uint64_t channel, double, RecordingLog) {
    world->camera_channel = channel;
    const std::string name = reader->device_name();
    return started_or_failed<CameraPart>(*world, "camera.start", name,
                                         std::make_unique<FakeCamera>(world, std::move(reader)));
  };
  p.display = [world](const RecordingOptions&, const DisplayPlan&, RecordingLog) {
    return started_or_failed<DisplayPart>(*world, "display.start", "", std::make_unique<FakeDisplay>(world));
  };
  p.process_time_ms = [world] { return world->process_ms; };
  p.unix_time_ms = [world] { return world->unix_ms; };
  p.free_bytes = [world](const std::filesystem::path&) { return world->free_bytes; };
  return p;
}

}  // namespace vl_capture::testing
