/*
 * Rebuilds or shortens an HLS playlist so that it lists just the segments whose files are
 * readable. A segment is judged by its own boxes and, when the playlist is written from the files,
 * by ffprobe as well. An unfinished playlist is written anew from the numbered files on disk,
 * while one that lists a damaged segment keeps its lines up to that segment. Both ways replace the
 * playlist through a temporary file, and lengths are handed back in milliseconds, with an empty
 * optional when nothing was changed.
 */
#include "vl_media/segment_playlist.h"

#include "fragment_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "vl_core/parse_decimal.h"
#include "vl_media/ffmpeg/tool_location.h"
#include "vl_media/iso_boxes.h"
#include "vl_platform/child_process.h"

namespace vl_media {
namespace {

namespace fs = std::filesystem;

using iso::boxes_in;
using iso::boxes_inside;
using iso::Box;

// Writes `text` beside `playlist` and renames it over it, so a reader never meets half a one.
vl::Result<void, MediaError> replace_playlist(const fs::path& playlist, const std::string& text) {
  // The temporary file is in the playlist's own folder, so the rename does not cross file systems.
  const fs::path temporary = playlist.parent_path() / (playlist.filename().string() + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk may show only here; the stream is tested after
    // it. On failure the old playlist has not been touched.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return vl::Err(MediaError::io_message("could not write " + temporary.string()));
    }
  }
  std::error_code ec;
  fs::rename(temporary, playlist, ec);
  if (ec) return vl::Err(MediaError::io_error(ec));
  return {};
}

// The segment's duration in seconds: from its first picture's time to its last picture's end,
// as ffprobe reads the init segment and the segment together. Nothing when ffprobe reports any
// error (a segment whose media cannot be read).
std::optional<double> segment_seconds(const fs::path& ffprobe, const fs::path& folder, const std::string& init,
                                      const std::string& segment) {
  vl_platform::Command command{ffprobe.string(),
                               {"-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time,duration_time",
                                "-of", "csv=p=0", "concat:" + init + "|" + segment}};
  // With the folder as working directory, only bare names go into the "concat:" list, and a '|' in
  // the folder's path cannot split it.
  command.working_dir = folder.string();
  auto run = vl_platform::run_to_completion(std::move(command));
  // ffprobe can end with code 0 and still have complained, so any output on stderr counts as
  // damage.
  if (!run || run->exit_code != 0 || !run->stderr_bytes.empty()) return std::nullopt;
  // Packets come in decoding order, which differs from display order when pictures are reordered,
  // so the earliest start and latest end are sought over all lines. A line reads like
  // "0.040000,0.040000".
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
  // Without a single usable line, `end` is still minus infinity and `first` infinity, so this
  // gives nothing too.
  if (!(end > first)) return std::nullopt;
  return end - first;
}

// ffmpeg's target duration: the longest segment in whole seconds, rounded up unless it is
// within a millisecond above a whole second.
long long target_duration(double longest) {
  // 6.0004 gives 6, 6.04 gives 7, and anything shorter than a second gives 1.
  const double whole = std::floor(longest);
  return std::max(1LL, static_cast<long long>(longest - whole >= 0.001 ? std::ceil(longest) : whole));
}

}  // namespace

// ("clip", 7, ".m4s") gives "clip-0007.m4s". Four digits are a minimum: 10000 is written with
// five.
std::string segment_name(const std::string& stem, unsigned n, const char* extension) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04u", n);
  return stem + "-" + digits + extension;
}

// Only the boxes' headers are read, and the fragment's: the fragment's track header comes first.
bool segment_whole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (!in || ec) return false;
  const auto top = boxes_in(in, 0, size);
  if (!top) return false;
  // Whole means an mdat and at least one moof with a traf that starts with its tfhd. A moof
  // without any traf does not count, and a single malformed traf fails the file.
  bool moof = false, mdat = false;
  for (const Box& b : *top) {
    mdat = mdat || b.type == "mdat";
    if (b.type != "moof") continue;
    const auto parts = boxes_inside(in, b);
    if (!parts) return false;
    for (const Box& part : *parts) {
      if (part.type != "traf") continue;
      const auto track = boxes_inside(in, part);
      if (!track || track->empty() || track->front().type != "tfhd") return false;
      moof = true;
    }
  }
  return moof && mdat;
}

// Nothing is returned when no #EXTINF could be read, which keeps an unreadable playlist apart from
// one of length 0.
std::optional<double> listed_length_ms(const fs::path& playlist) {
  std::ifstream in(playlist);
  if (!in) return std::nullopt;
  double seconds = 0;
  bool any = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#EXTINF:")) continue;
    // "#EXTINF:" has 8 characters, so "#EXTINF:4.000000," yields "4.000000". Without a comma the
    // count is huge and substr stops at the line's end.
    if (const auto d = vl::parse_decimal_double(line.substr(8, line.find(',') - 8))) {
      seconds += *d;
      any = true;
    }
  }
  if (!any) return std::nullopt;
  return seconds * 1000.0;
}

bool playlist_finished(const fs::path& playlist) {
  std::ifstream in(playlist);
  bool ended = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Each non-empty line overrides the one before, so the end tag counts only as the last of
    // them. A missing file has no lines and is unfinished.
    if (!line.empty()) ended = line == "#EXT-X-ENDLIST";
  }
  return ended;
}

vl::Result<double, MediaError> write_playlist_from_segments(const fs::path& playlist) {
  const auto& ffprobe = ffmpeg::ffprobe_path();
  if (!ffprobe) return vl::Err(MediaError::ffmpeg_not_found());
  const fs::path folder = playlist.parent_path();
  const std::string stem = playlist.stem().string();
  const std::string init = segment_name(stem, 0, ".mp4");
  struct Entry {
    std::string name;
    double seconds;
  };
  std::vector<Entry> entries;
  // The recorder numbers its segments from 1; ffmpeg's own numbering starts at 0.
  std::error_code ec;
  const unsigned first = fs::exists(folder / segment_name(stem, 0, ".m4s"), ec) ? 0 : 1;
  for (unsigned n = first;; ++n) {
    const std::string name = segment_name(stem, n, ".m4s");
    // Stops at the first number that is missing or damaged, even if later files are whole: the
    // listed segments are always consecutive.
    if (!segment_whole(folder / name)) break;
    // ffprobe reads it whole, or it is left out; its length is its sample table's, which holds
    // its last picture's duration too (ffprobe may give none).
    const std::optional<double> seconds = segment_seconds(*ffprobe, folder, init, name);
    if (!seconds) break;
    entries.push_back({name, segment_seconds_of(folder / init, folder / name).value_or(*seconds)});
  }
  // Returned before anything is written, so the existing playlist survives when no segment can be
  // used.
  if (entries.empty()) return vl::Err(MediaError::probe("no whole segment of " + playlist.filename().string()));

  double longest = 0, total = 0;
  for (const Entry& e : entries) {
    longest = std::max(longest, e.seconds);
    total += e.seconds;
  }
  // The target duration stands in the header but depends on the longest segment, so all of them
  // are measured before any text is made.
  std::string text = "#EXTM3U\n#EXT-X-VERSION:7\n#EXT-X-TARGETDURATION:" + std::to_string(target_duration(longest)) +
                     "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) + "\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXT-X-INDEPENDENT-SEGMENTS\n"
                     "#EXT-X-MAP:URI=\"" + init + "\"\n";
  for (const Entry& e : entries) {
    char extinf[64];
    std::snprintf(extinf, sizeof extinf, "#EXTINF:%f,\n", e.seconds);
    text += extinf + e.name + "\n";
  }
  text += "#EXT-X-ENDLIST\n";

  if (auto replaced = replace_playlist(playlist, text); !replaced) return vl::Err(std::move(replaced).error());
  return total * 1000.0;
}

vl::Result<std::optional<double>, MediaError> cut_at_damaged_segment(const fs::path& playlist) {
  std::ifstream in(playlist);
  if (!in) return vl::Err(MediaError::io_error(std::make_error_code(std::errc::no_such_file_or_directory)));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  // Closed before the playlist may be replaced, since Windows does not let a file that is open
  // like this be renamed over.
  in.close();
  double seconds = 0, pending = 0;
  std::size_t pending_from = 0;  // where the running segment's own lines (#EXTINF) begin
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("#EXTINF:")) {
      pending = vl::parse_decimal_double(line.substr(8, line.find(',') - 8)).value_or(0);
      pending_from = i;
      continue;
    }
    if (line.empty() || line.starts_with('#')) continue;
    if (!segment_whole(playlist.parent_path() / line)) {
      std::string kept;
      // Keeps what precedes the damaged segment's #EXTINF and drops everything from there on,
      // later whole segments included. With three segments of 4 seconds and the third damaged,
      // 8000 ms is returned.
      for (std::size_t k = 0; k < pending_from; ++k) kept += lines[k] + "\n";
      kept += "#EXT-X-ENDLIST\n";
      if (auto replaced = replace_playlist(playlist, kept); !replaced) return vl::Err(std::move(replaced).error());
      return std::optional<double>(seconds * 1000.0);
    }
    // A segment's length counts only once its file has passed, so `seconds` covers just the lines
    // that would be kept.
    seconds += pending;
    pending = 0;
  }
  return std::optional<double>();
}

vl::Result<std::optional<double>, MediaError> mend_playlist(const fs::path& playlist) {
  if (playlist_finished(playlist)) return std::optional<double>();
  std::error_code ec;
  const std::string init = playlist.stem().string() + "-0000.mp4";
  // Segments cannot be measured without their init segment, so the playlist is then left as it is
  // and no error is given.
  if (!fs::exists(playlist.parent_path() / init, ec)) return std::optional<double>();
  auto written = write_playlist_from_segments(playlist);
  if (!written) return vl::Err(std::move(written).error());
  return std::optional<double>(*written);
}

}  // namespace vl_media
