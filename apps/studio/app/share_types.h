#pragma once
// What a share job reports and what the editor keeps of a share.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorelle::share {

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
struct Done { ShareLinks links; };
struct Failed { std::string error; };  // "cancelled" when the cancel flag stopped it
}  // namespace msg
using ShareMsg = std::variant<msg::Progress, msg::Done, msg::Failed>;

struct ShareDetails {
  std::string title;
  std::string description;
  std::vector<std::string> tags;
};

// A share the editor asks for: the video the export window already made, or none (render it).
struct ShareRequest {
  std::optional<std::filesystem::path> video;
};

// The outcome the export window shows: the links, or the error text.
using ShareOutcome = std::variant<ShareLinks, std::string>;

}  // namespace vorelle::share
