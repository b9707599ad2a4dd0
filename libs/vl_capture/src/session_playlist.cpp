#include "vl_capture/session_playlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "vl_core/parse_decimal.h"
#include "vl_core/shortest_number.h"
#include "vl_media/ffmpeg/tool_location.h"
#include "vl_platform/child_process.h"

namespace vl_capture {
namespace {

namespace fs = std::filesystem;

std::string numbered(const std::string& stem, unsigned n, const char* extension) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04u", n);
  return stem + "-" + digits + extension;
}

// A segment is whole when its top-level boxes fill the file exactly and it holds a fragment
// and its media; the one ffmpeg was writing when it ended is cut short, or empty.
bool boxes_whole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (!in || ec) return false;
  std::uintmax_t at = 0;
  bool moof = false, mdat = false;
  while (at < size) {
    unsigned char head[16];
    if (size - at < 8 || !in.seekg(std::streamoff(at)) || !in.read(reinterpret_cast<char*>(head), 8)) return false;
    std::uint64_t box = (std::uint64_t(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
    const std::string type(reinterpret_cast<char*>(head + 4), 4);
    if (box == 1) {
      if (size - at < 16 || !in.read(reinterpret_cast<char*>(head + 8), 8)) return false;
      box = 0;
      for (int i = 8; i < 16; ++i) box = (box << 8) | head[i];
    }
    if (box < 8 || box > size - at) return false;  // 0 ("to the end") is never what ffmpeg closes with
    moof = moof || type == "moof";
    mdat = mdat || type == "mdat";
    at += box;
  }
  return moof && mdat;
}

// The segment's duration in seconds: from its first picture's time to its last picture's end,
// as ffprobe reads the init segment and the segment together. Nothing when ffprobe reports any
// error (a segment whose media cannot be read).
std::optional<double> segment_seconds(const fs::path& ffprobe, const fs::path& folder, const std::string& init,
                                      const std::string& segment) {
  vl_platform::Command command{ffprobe.string(),
                               {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time,duration_time",
                                "-of", "csv=p=0", "concat:" + init + "|" + segment}};
  command.working_dir = folder.string();
  auto run = vl_platform::run_to_completion(std::move(command));
  if (!run || run->exit_code != 0 || !run->stderr_bytes.empty()) return std::nullopt;
  double first = std::numeric_limits<double>::infinity(), end = -first;
  std::istringstream lines(run->stdout_bytes);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const auto pts = vl::parse_decimal_double(line.substr(0, comma));
    if (!pts) continue;
    const double duration = vl::parse_decimal_double(line.substr(comma + 1)).value_or(0);
    first = std::min(first, *pts);
    end = std::max(end, *pts + duration);
  }
  if (!(end > first)) return std::nullopt;
  return end - first;
}

// ffmpeg's target duration: the longest segment in whole seconds, rounded up unless it is
// within a millisecond above a whole second.
long long target_duration(double longest) {
  const double whole = std::floor(longest);
  return std::max(1LL, static_cast<long long>(longest - whole >= 0.001 ? std::ceil(longest) : whole));
}

}  // namespace

bool playlist_finished(const fs::path& playlist) {
  std::ifstream in(playlist);
  bool ended = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) ended = line == "#EXT-X-ENDLIST";
  }
  return ended;
}

vl::Result<double, RecordingError> write_playlist_from_segments(const fs::path& playlist) {
  const auto& ffprobe = vl_media::ffmpeg::ffprobe_path();
  if (!ffprobe) return vl::Err(RecordingError{RecordingError::FfmpegNotFound{}});
  const fs::path folder = playlist.parent_path();
  const std::string stem = playlist.stem().string();
  const std::string init = numbered(stem, 0, ".mp4");
  struct Entry {
    std::string name;
    double seconds;
  };
  std::vector<Entry> entries;
  for (unsigned n = 1;; ++n) {
    const std::string name = numbered(stem, n, ".m4s");
    if (!boxes_whole(folder / name)) break;
    const std::optional<double> seconds = segment_seconds(*ffprobe, folder, init, name);
    if (!seconds) break;
    entries.push_back({name, *seconds});
  }
  if (entries.empty()) return vl::Err(RecordingError::capture("no whole segment of " + playlist.filename().string()));

  double longest = 0, total = 0;
  for (const Entry& e : entries) {
    longest = std::max(longest, e.seconds);
    total += e.seconds;
  }
  std::string text = "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-TARGETDURATION:" + std::to_string(target_duration(longest)) +
                     "\n#EXT-X-MEDIA-SEQUENCE:1\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-INDEPENDENT-SEGMENTS\n"
                     "#EXT-X-MAP:URI=\"" + init + "\"\n";
  for (const Entry& e : entries) {
    char extinf[64];
    std::snprintf(extinf, sizeof extinf, "#EXTINF:%f,\n", e.seconds);
    text += extinf + e.name + "\n";
  }
  text += "#EXT-X-ENDLIST\n";

  // Written beside it and renamed over it, so a reader never meets half a playlist.
  const fs::path temporary = folder / (playlist.filename().string() + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return vl::Err(RecordingError::io_at(temporary, std::make_error_code(std::errc::io_error)));
  }
  std::error_code ec;
  fs::rename(temporary, playlist, ec);
  if (ec) return vl::Err(RecordingError::io_at(playlist, ec));
  return total * 1000.0;
}

void keep_closed_segments(const std::filesystem::path& playlist, const RecordingLog& log, std::string_view component) {
  if (playlist_finished(playlist)) return;
  if (auto kept = write_playlist_from_segments(playlist))
    log.notice(component, "The playlist was written from the segments on disk: " + vl::shortest_number(*kept / 1000.0) +
                              " s kept");
  else
    log.warning(component, "The playlist could not be written from the segments: " + kept.error().fmt());
}

}  // namespace vl_capture
