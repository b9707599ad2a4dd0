#pragma once
// A scripted host for the agent's tests: every operation records its call ("name arg ...") and
// answers what the test put in place, or "not scripted: {name}".

#include "vl_agent/host.h"
#include "vl_tts/wav.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vl_agent::testing {

class FakeHost : public Host {
 public:
  vl_json::Value options_value = vl_json::Object{};
  std::map<std::string, HostResult<vl_json::Value>, std::less<>> json_answers;  // by operation
  std::map<std::string, HostResult<std::string>, std::less<>> file_answers;             // import_link, import_path
  HostResult<std::vector<MotionSection>> motion = vl::Err(std::string("not scripted: measure_motion"));
  HostResult<std::vector<std::string>> frames = vl::Err(std::string("not scripted: frames_at"));
  std::map<std::string, HostResult<vl_project::MediaItem>, std::less<>> media_answers;  // probe_file, import_overlay
  HostResult<NarrationTake> take = vl::Err(std::string("not scripted: speak"));
  std::function<HostResult<void>(std::string_view, vl_project::Project&)> preset = [](std::string_view name,
                                                                                      vl_project::Project&) {
    return HostResult<void>(vl::Err("no preset named " + std::string(name)));
  };
  std::vector<std::string> calls;
  // When set, speak writes the scripted take into its "voiceovers" folder as a real WAV: silence
  // of the take's length at the speech rate.
  std::filesystem::path package;

  vl_json::Value options() override {
    calls.emplace_back("options");
    return vl_json::Value(options_value);
  }
  HostResult<void> apply_preset(std::string_view name, vl_project::Project& project) override {
    record("apply_preset", name);
    return preset(name, project);
  }
  HostResult<vl_json::Value> search_photos(std::string_view query) override {
    return json("search_photos", query);
  }
  HostResult<vl_json::Value> use_photo(std::string_view id) override { return json("use_photo", id); }
  HostResult<vl_json::Value> search_music(std::string_view query, bool instrumental) override {
    return json("search_music", std::string(query) + (instrumental ? " instrumental" : ""));
  }
  HostResult<vl_json::Value> use_music(std::string_view id) override { return json("use_music", id); }
  HostResult<vl_json::Value> favorite_music(std::string_view track, bool favorite) override {
    return json("favorite_music", std::string(track) + (favorite ? " on" : " off"));
  }
  HostResult<std::string> import_link(std::string_view url) override { return file("import_link", url); }
  HostResult<std::string> import_path(std::string_view path) override { return file("import_path", path); }
  HostResult<std::vector<MotionSection>> measure_motion() override {
    calls.emplace_back("measure_motion");
    return motion;
  }
  HostResult<std::vector<std::string>> frames_at(const std::vector<double>& times_ms) override {
    std::string times;
    for (double t : times_ms) times += (times.empty() ? "" : " ") + std::to_string(static_cast<long long>(t));
    record("frames_at", times);
    return frames;
  }
  HostResult<vl_project::MediaItem> probe_file(std::string_view path) override { return media("probe_file", path); }
  HostResult<vl_project::MediaItem> import_overlay(std::string_view svg) override {
    return media("import_overlay", svg);
  }
  HostResult<NarrationTake> speak(std::string_view text, std::string_view voice, double speed,
                                  const std::optional<std::string>& language) override {
    record("speak", std::string(text) + " " + std::string(voice) + " " + std::to_string(speed) + " " +
                        language.value_or("-"));
    if (!take || package.empty()) return take;
    std::filesystem::create_directories(package / "voiceovers");
    const std::vector<float> silence(static_cast<std::size_t>(take->duration_ms * vl_tts::kSpeechSampleRate / 1000));
    if (auto written = vl_tts::write_wav(silence, package / "voiceovers" / take->file); !written)
      return vl::Err("writing the take: " + written.error().text());
    return take;
  }

 private:
  void record(std::string_view op, std::string_view arg) { calls.push_back(std::string(op) + " " + std::string(arg)); }
  template <class Map>
  auto answer(const Map& answers, std::string_view op, std::string_view arg) {
    record(op, arg);
    const auto it = answers.find(op);
    using R = typename Map::mapped_type;
    return it != answers.end() ? it->second : R(vl::Err("not scripted: " + std::string(op)));
  }
  HostResult<vl_json::Value> json(std::string_view op, std::string_view arg) {
    auto r = answer(json_answers, op, arg);
    if (r) return vl_json::Value(*r);
    return r;
  }
  HostResult<std::string> file(std::string_view op, std::string_view arg) { return answer(file_answers, op, arg); }
  HostResult<vl_project::MediaItem> media(std::string_view op, std::string_view arg) {
    return answer(media_answers, op, arg);
  }
};

}  // namespace vl_agent::testing
