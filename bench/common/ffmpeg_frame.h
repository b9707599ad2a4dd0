#pragma once
// The floor the seek benches measure against: ffmpeg itself seeking a playlist to a time and
// writing that one frame as raw RGBA, one process a seek. A recorder's playlist of fragmented
// MP4 segments is read from the segment that holds the time, as ffmpeg's playlist reader
// cannot seek in it.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

#include "vl_media/reader/segment_seek.h"
#include "vl_platform/child_process.h"

namespace vl_bench {

// The frame at `ms` of `playlist`, which must come out as `bytes` bytes; false when ffmpeg fails.
inline bool ffmpeg_frame_at(const std::filesystem::path& playlist, double ms, std::size_t bytes) {
  const auto segments = vl_media::reader::segment_seek_file(playlist, ms);
  char start[32];
  std::snprintf(start, sizeof start, "%.3f", (segments ? ms - segments->segment_start_ms : ms) / 1000);
  vl_platform::Command c{"ffmpeg", {"-hide_banner", "-loglevel", "error", "-ss", start}};
  if (segments) {
    c.args.insert(c.args.end(), {"-i", segments->input});
    c.working_dir = playlist.parent_path().string();
  } else {
    c.args.insert(c.args.end(), {"-allowed_extensions", "ALL", "-i", playlist.string()});
  }
  c.args.insert(c.args.end(), {"-an", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgba", "-"});
  c.stdout_mode = vl_platform::Stream::Pipe;
  auto child = vl_platform::ChildProcess::spawn(c);
  if (!child) return false;
  auto frame = child->read_stdout_to_end();
  auto code = child->wait();
  return frame && frame->size() == bytes && code && *code == 0;
}

}  // namespace vl_bench
