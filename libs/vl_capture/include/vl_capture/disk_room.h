#pragma once
// The room a recording's disk has left, and how much of it a recording keeps back to finish.
//
// A recording stops itself while its disk can still take what finishing writes: the segments
// and audio files closed (the encoders' buffers, an audio file's index), the playlists, the
// metadata, the project file and its preview picture. That is a few MiB however long the
// recording, plus what the recorders write in the time between two looks and the stop.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vl_capture {

// The bytes an ordinary user may still write on the file system of `folder` (statvfs's
// available blocks); nothing when it cannot be asked.
std::optional<std::uint64_t> free_bytes(const std::filesystem::path& folder);

// The least a recording keeps free, whatever it writes.
inline constexpr std::uint64_t kFinishFloorBytes = 8ull << 20;
// Seconds of the recording's writing kept free besides: a second between two looks, the
// stop's catch-up and spare.
inline constexpr double kFinishSecondsOfWriting = 5;

// The room kept free for a recording that writes `bytes_per_second` at most.
std::uint64_t room_to_finish(double bytes_per_second);

// The room a recording holds for its finish from its start (FinishReserve), whatever else
// takes the disk, and the part of it held until the finish's own files are written.
inline constexpr std::uint64_t kFinishReserveBytes = 8ull << 20;
inline constexpr std::uint64_t kFinishWritingBytes = 2ull << 20;

// The room the recorders' last writes take once they are told to stop, for a recording that
// writes `bytes_per_second`: what it writes in kFinishSecondsOfWriting (an encoder that fell
// behind writes its backlog then), kFinishWritingBytes at least.
std::uint64_t room_recorders_owe(double bytes_per_second);

}  // namespace vl_capture
