#pragma once
// How a recording request becomes the Recorder's options and a finished recording's folder a
// project name; the recording folder's name. Pure: the callers discover and start.

#include "app/screens/recorder/recording_request.h"
#include "vl_capture/recording_options.h"
#include "vl_capture/sources.h"
#include "vl_core/result.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorelle::recorder::launch {

// The display whose decimal id is `display_id`, else the first primary, else the first.
std::optional<vl_capture::DisplayInfo> choose_display(const std::vector<vl_capture::DisplayInfo>& displays,
                                                      const std::optional<std::string>& display_id);
// A region cut at the display's edges, even and at least 32 each way, its corner rounded.
vl_capture::Rect area_rect(const recorder::RecordingRequest::Region& region, const vl_capture::Rect& display);
// An unsigned 32-bit decimal with at most one leading "+"; none for anything else.
std::optional<std::uint32_t> parse_window_id(std::string_view text);
// The Recorder's options for the request; "no display found" without a display.
vl::Result<vl_capture::RecordingOptions, std::string> recorder_options(
    const recorder::RecordingRequest& request, const std::filesystem::path& folder,
    const std::vector<vl_capture::DisplayInfo>& displays, std::vector<std::uint32_t> own_windows);

// The least free room a recording starts with: the room its finish holds from the start, and
// what it keeps free besides while it writes (vl_capture/disk_room.h); with less it would stop
// as it starts.
std::uint64_t room_to_start();
// Why a recording cannot start on a disk with `free` bytes free, in words (the disk's free room
// and what is needed); nothing when there is room or the free room is not known.
std::optional<std::string> room_refusal(std::optional<std::uint64_t> free);

// "Display 2026-03-05 14.07.09": the kind's label and the local time.
std::string folder_name(recorder::SourceKind kind, const std::tm& local);
// The project's name: the folder's last component, or "Recording" without one.
std::string project_name(const std::filesystem::path& folder);

}  // namespace vorelle::recorder::launch
