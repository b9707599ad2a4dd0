#include "vl_recording/file_names.h"

#include "vl_core/parse_decimal.h"

namespace vl_recording {
namespace {

constexpr std::string_view kChannelPrefix = "channel-";

}  // namespace

std::string recorder_id(std::uint64_t channel, std::string_view kind) {
  return std::string(kChannelPrefix) + std::to_string(channel) + "-" + std::string(kind);
}

std::string session_file_name(std::string_view stem, std::uint64_t session, std::string_view extension) {
  return std::string(stem) + "-" + std::to_string(session) + "." + std::string(extension);
}

std::string session_file_name(std::uint64_t channel, std::string_view kind, std::uint64_t session,
                              std::string_view extension) {
  return session_file_name(recorder_id(channel, kind), session, extension);
}

std::optional<std::uint64_t> channel_of(std::string_view id) {
  while (id.starts_with(kChannelPrefix)) id.remove_prefix(kChannelPrefix.size());
  std::string_view number = id.substr(0, id.find('-'));
  if (number.starts_with('+')) number.remove_prefix(1);
  return vl::parse_decimal_u64(number);
}

std::array<std::string, 3> input_file_names(std::uint64_t session) {
  const std::string n = std::to_string(session);
  return {"keystrokes-" + n + ".json", "mouseclicks-" + n + ".json", "mousemoves-" + n + ".json"};
}

bool is_single_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
  return !drive;
}

}  // namespace vl_recording
