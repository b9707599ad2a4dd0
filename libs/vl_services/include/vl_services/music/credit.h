#pragma once
// Who made a track file and under which licence: the credit file kept beside the track.

#include "vl_core/result.h"
#include "vl_json/error.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vl_services::music {

struct Credit {
  std::string title;
  std::string artist;
  std::optional<std::string> url;
  std::optional<std::string> license_url;
  friend bool operator==(const Credit&, const Credit&) = default;

  // The whole text of a credit file: two-space indented, absent links as null, no final newline.
  static std::string serialize(const Credit& credit);
};

// A whole text as one credit (object or array form); only white space may follow it.
vl::Result<Credit, vl_json::Error> credit_from_text(std::string_view text);

// "track.final.mp3" -> "track.final.credit.json"; only the part after the last '/' counts.
std::string credit_file_name(std::string_view track_file_name);

// The credit beside `file_name` in `folder`; absent when missing or not a credit.
std::optional<Credit> read_credit(const std::filesystem::path& folder, std::string_view file_name);

// "Music: "Title" by Artist (page), licensed under CC BY 3.0 (licence)".
std::string credit_line(const Credit& credit);

// "CC BY-NC 3.0" from the licence link; absent without a "/licenses/" link.
std::optional<std::string> licence_label(const Credit& credit);

}  // namespace vl_services::music
