#pragma once
// A scripted host for the agent's tests: every operation records its call ("name arg ...") and
// answers what the test put in place, or "not scripted: {name}".

#include "vl_agent/host.h"
#include "vl_core/ascii.h"
#include "vl_core/unicode.h"
#include "vl_tts/wav.h"

#include <algorithm>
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
  // Saved presets by name, found as the real host finds them: trimmed, ASCII case ignored. A
  // preset's change may fail halfway through, as a damaged preset file does.
  std::vector<std::pair<std::string, std::function<HostResult<void>(vl_project::Project&)>>> presets;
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
    for (auto& [saved, apply] : presets)
      if (vl::equal_ignoring_ascii_case(saved, vl::unicode::trim(name))) return apply(project);
    return vl::Err("no preset named " + std::string(name));
  }
  // The photo and track results are kept as the real host keeps them for the turn: a search
  // replaces the photos and adds to the tracks, and only kept ids (or, for tracks, the options'
  // favoriteMusic) can be used.
  HostResult<vl_json::Value> search_photos(std::string_view query) override {
    auto found = json("search_photos", query);
    if (found) kept_photos = ids_of(*found);
    return found;
  }
  HostResult<vl_json::Value> use_photo(std::string_view id) override {
    if (!kept(kept_photos, id)) {
      record("use_photo", id);
      return vl::Err(std::string("search_photos first: that id is not in the last results"));
    }
    return json("use_photo", id);
  }
  HostResult<vl_json::Value> search_music(std::string_view query, bool instrumental) override {
    auto found = json("search_music", std::string(query) + (instrumental ? " instrumental" : ""));
    if (found)
      for (std::string& id : ids_of(*found))
        if (!kept(kept_tracks, id)) kept_tracks.push_back(std::move(id));
    return found;
  }
  HostResult<vl_json::Value> use_music(std::string_view id) override {
    const vl_json::Value* favorites = options_value.find("favoriteMusic");
    if (!kept(kept_tracks, id) && !(favorites && kept(ids_of(*favorites), id))) {
      record("use_music", id);
      return vl::Err(std::string("that id is not in get_options favoriteMusic or a search_music result"));
    }
    return json("use_music", id);
  }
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
  std::vector<std::string> kept_photos;
  std::vector<std::string> kept_tracks;

  static std::vector<std::string> ids_of(const vl_json::Value& list) {
    std::vector<std::string> ids;
    if (!list.is_array()) return ids;
    for (const vl_json::Value& entry : list.as_array())
      if (const vl_json::Value* id = entry.find("id"); id && id->is_string()) ids.emplace_back(id->as_string());
    return ids;
  }
  static bool kept(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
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
