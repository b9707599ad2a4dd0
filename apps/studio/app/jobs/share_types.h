#pragma once
// What a share job reports and what the editor keeps of a share.

#include "vl_export/export_settings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorelle::jobs::share {

struct ShareLinks {
  std::string page_url;
  std::optional<std::string> video_url;
  std::optional<std::string> poster_url;
  friend bool operator==(const ShareLinks&, const ShareLinks&) = default;
};

namespace msg {
struct Progress {
  std::uint32_t stage = 0;  // 0 while rendering, any other value while uploading
  float fraction = 0;
};
struct Done {
  ShareLinks links;
  // With a video rendered for the share: what it shows other than the project asks
  // (vl_export::RenderedVideo::warnings).
  std::vector<std::string> warnings{};
};
struct Failed { std::string error; };  // "cancelled" when the cancel flag stopped it
}  // namespace msg
using ShareMsg = std::variant<msg::Progress, msg::Done, msg::Failed>;

struct ShareDetails {
  std::string title;
  std::string description;
  std::vector<std::string> tags;
};

// What a share starts from: the exported file itself, or a render of its own with the export's
// frame rate, quality, height and audio (the share is always an H.264 MP4, whatever the codec).
struct ExistingVideo {
  std::filesystem::path path;
  friend bool operator==(const ExistingVideo&, const ExistingVideo&) = default;
};
using ShareSource = std::variant<ExistingVideo, vl_export::ExportSettings>;

// The share's progress line in the export window.
struct ShareStatus {
  float fraction = 0;
  std::string text;
  friend bool operator==(const ShareStatus&, const ShareStatus&) = default;
};

// The outcome the export window shows: the links, or the error text.
using ShareOutcome = std::variant<ShareLinks, std::string>;

}  // namespace vorelle::jobs::share
