#pragma once
// The program's host for the agent's tools: one per turn, built from a snapshot of the open
// editor. It reaches the saved presets, photo and music search, downloads and files copied into
// the package, the screen video and narration. Shared through a reference count; only the
// photo results and the music candidates change, each behind its own lock, and no lock is held
// while a search, download or copy runs.

#include "vl_agent/host.h"
#include "vl_services/host/host_inputs.h"
#include "vl_services/music/photo.h"
#include "vl_services/music/track.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vl_services::host {

struct PresetChoice {
  std::string name;  // as the presets list shows it
  std::filesystem::path folder;
};

// Asks the interface for a new frame; called from the turn's worker during downloads with the
// download's progress fraction. The editor's wraps its repaint signal; tools pass one that does
// nothing.
using Repaint = std::function<void(float)>;

// A list that one operation at a time reads or changes. A change that failed half-way leaves it
// unusable: later operations answer "busy" instead of trusting it.
template <class T>
class GuardedList {
 public:
  explicit GuardedList(std::vector<T> items = {}) : items_(std::move(items)) {}
  // fn(std::vector<T>&) under the lock, and what it returns; none when the list is unusable.
  template <class F>
  auto with(F&& fn) -> std::optional<decltype(fn(std::declval<std::vector<T>&>()))> {
    std::lock_guard lock(mutex_);
    if (broken_) return std::nullopt;
    broken_ = true;  // stays set when fn does not come back
    auto out = fn(items_);
    broken_ = false;
    return out;
  }
  // A copy of the item whose `id` is `id` byte for byte: an empty inner value when no item has
  // it, none when the list is unusable.
  std::optional<std::optional<T>> copy_of(std::string_view id) {
    return with([&](std::vector<T>& items) -> std::optional<T> {
      const auto it = std::find_if(items.begin(), items.end(), [&](const T& item) { return item.id == id; });
      if (it == items.end()) return std::nullopt;
      return *it;
    });
  }

 private:
  std::mutex mutex_;
  std::vector<T> items_;
  bool broken_ = false;
};

class ServicesHost final : public vl_agent::Host {
 public:
  // Cannot fail: a source that cannot be read leaves its part of the options empty.
  static std::shared_ptr<ServicesHost> create(const HostInputs& inputs, Repaint repaint);

  vl_json::Value options() override;
  vl_agent::HostResult<void> apply_preset(std::string_view name, vl_project::Project& project) override;
  vl_agent::HostResult<vl_json::Value> search_photos(std::string_view query) override;
  vl_agent::HostResult<vl_json::Value> use_photo(std::string_view id) override;
  vl_agent::HostResult<vl_json::Value> search_music(std::string_view query, bool instrumental) override;
  vl_agent::HostResult<vl_json::Value> use_music(std::string_view id) override;
  vl_agent::HostResult<vl_json::Value> favorite_music(std::string_view track, bool favorite) override;
  vl_agent::HostResult<std::string> import_link(std::string_view url) override;
  vl_agent::HostResult<std::string> import_path(std::string_view path) override;
  vl_agent::HostResult<std::vector<vl_agent::MotionSection>> measure_motion() override;
  vl_agent::HostResult<std::vector<std::string>> frames_at(const std::vector<double>& times_ms) override;
  vl_agent::HostResult<vl_project::MediaItem> probe_file(std::string_view path) override;
  vl_agent::HostResult<vl_project::MediaItem> import_overlay(std::string_view svg) override;
  vl_agent::HostResult<vl_agent::NarrationTake> speak(std::string_view text, std::string_view voice, double speed,
                                                      const std::optional<std::string>& language) override;

  const std::vector<PresetChoice>& presets() const { return presets_; }

  ServicesHost(std::vector<PresetChoice> presets, const HostInputs& inputs, vl_json::Value options, Repaint repaint,
               std::vector<music::Track> candidates);

 private:
  std::filesystem::path assets_folder() const { return project_folder_ / "assets"; }

  std::vector<PresetChoice> presets_;
  std::filesystem::path project_folder_;
  std::filesystem::path video_path_;
  std::vector<vl_session::source::LaterFile> later_videos_;
  vl_json::Value options_;
  Repaint repaint_;
  std::uint32_t video_width_ = 1;
  std::uint32_t video_height_ = 1;
  GuardedList<music::Photo> photos_;
  GuardedList<music::Track> music_;
};

}  // namespace vl_services::host
