#pragma once
// The names of a recording folder's per-channel entries, spelled and parsed here only: the
// recorder id "channel-N-kind" (also the stem of its files) and a session's file
// "channel-N-kind-S.ext", and the input recorder's "keystrokes-S.json", "mouseclicks-S.json",
// "mousemoves-S.json".
//   recorder_id(1, "display")                      == "channel-1-display"
//   session_file_name(2, "microphone", 0, "m4a")   == "channel-2-microphone-0.m4a"
//   channel_of("channel-12-camera")                == 12

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vl_recording {

// Channels: 0 input and cursor, 1 display, then the audio channels and the camera.
inline constexpr std::uint64_t kInputChannel = 0;
inline constexpr std::uint64_t kDisplayChannel = 1;

// "channel-<channel>-<kind>".
std::string recorder_id(std::uint64_t channel, std::string_view kind);
// "<stem>-<session>.<extension>", the stem being a recorder id.
std::string session_file_name(std::string_view stem, std::uint64_t session, std::string_view extension);
// "channel-<channel>-<kind>-<session>.<extension>".
std::string session_file_name(std::uint64_t channel, std::string_view kind, std::uint64_t session,
                              std::string_view extension);

// The channel number of a recorder id: every leading "channel-" is dropped, then the text up to
// the next hyphen must be a decimal u64 (an optional "+" before it); otherwise none.
std::optional<std::uint64_t> channel_of(std::string_view id);

// "keystrokes-S.json", "mouseclicks-S.json", "mousemoves-S.json".
std::array<std::string, 3> input_file_names(std::uint64_t session);

// Names read from files become file names only when each is one plain name, so that nothing
// outside the folder is read, written or deleted. False for an empty name, "." and "..", a name
// holding "/", "\" or a NUL byte, and one that starts with a drive ("C:").
bool is_single_name(std::string_view name);

}  // namespace vl_recording
