/*
 * Ends a fragmented MP4 recording at a given moment by editing its segment files, without decoding
 * or encoding a picture. The track's timescale comes from the init segment; a media segment is
 * parsed into a table of sample durations and sizes, and times are compared in whole ticks counted
 * from the first segment's decode time. The segment that holds the moment is rewritten with fewer
 * samples, those after it are deleted, and the playlist is built again from the files that remain.
 * The same parsing gives the playlist writer a segment's length in seconds.
 */
#include "vl_media/segment_cut.h"

#include "fragment_time.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "vl_core/replace_file.h"
#include "vl_media/segment_playlist.h"

namespace vl_media {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Big-endian, as MP4 stores its numbers. The caller answers for `at + bytes` lying inside the
// buffer.
std::uint64_t get(std::string_view b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
  return v;
}

// Fills the field from its last byte backwards; bits of `v` that do not fit in `bytes` are
// dropped.
void put(std::string& b, std::size_t at, int bytes, std::uint64_t v) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) b[at + std::size_t(i)] = static_cast<char>(v & 0xff);
}

// A box of a byte buffer: where it begins and its size (32-bit sizes only, as ffmpeg writes).
struct MediaBox {
  std::string_view type;
  std::size_t at = 0, size = 0;
  std::size_t body() const { return at + 8; }
};

// All or nothing: one size below 8 or past `end` voids the whole list, so a truncated buffer is
// not taken for a shorter one. That also refuses the sizes 0 and 1, which MP4 uses for "to the end
// of the file" and "64-bit size follows". The types are views into `b`, which must outlive the
// boxes.
std::optional<std::vector<MediaBox>> media_boxes(std::string_view b, std::size_t from, std::size_t end) {
  std::vector<MediaBox> out;
  for (std::size_t at = from; at < end;) {
    if (end - at < 8) return std::nullopt;
    const std::size_t size = std::size_t(get(b, at, 4));
    if (size < 8 || size > end - at) return std::nullopt;
    out.push_back({b.substr(at + 4, 4), at, size});
    at += size;
  }
  return out;
}

// The first child of that type. Nothing can also mean that some other child is malformed, since
// the parent's whole list has to parse.
std::optional<MediaBox> find(std::string_view b, const MediaBox& parent, std::string_view type) {
  const auto inside = media_boxes(b, parent.body(), parent.at + parent.size);
  if (!inside) return std::nullopt;
  for (const MediaBox& x : *inside)
    if (x.type == type) return x;
  return std::nullopt;
}

std::optional<MediaBox> find_top(std::string_view b, std::string_view type) {
  const auto top = media_boxes(b, 0, b.size());
  if (!top) return std::nullopt;
  for (const MediaBox& x : *top)
    if (x.type == type) return x;
  return std::nullopt;
}

// The init segment's track timescale and default sample duration (mdhd, trex).
struct Track {
  std::uint64_t timescale = 0;
  std::uint64_t default_duration = 0;
};

std::optional<Track> track_of(std::string_view init) {
  const auto moov = find_top(init, "moov");
  if (!moov) return std::nullopt;
  const auto trak = find(init, *moov, "trak");
  const auto mdia = trak ? find(init, *trak, "mdia") : std::nullopt;
  const auto mdhd = mdia ? find(init, *mdia, "mdhd") : std::nullopt;
  if (!mdhd || mdhd->size < 32) return std::nullopt;
  Track t;
  const bool v1 = init[mdhd->body()] == 1;
  // Version 1 has two 8-byte times before the timescale where version 0 has two 4-byte ones: 4 +
  // 16 = 20 bytes into the body instead of 4 + 8 = 12. The 32 bytes required above cover both, 8 +
  // 20 + 4.
  t.timescale = get(init, mdhd->body() + (v1 ? 20 : 12), 4);
  if (const auto mvex = find(init, *moov, "mvex")) {
    if (const auto trex = find(init, *mvex, "trex"); trex && trex->size >= 32) t.default_duration = get(init, trex->body() + 12, 4);
  }
  // The timescale is a divisor in segment_seconds_of, so zero counts as no track.
  if (t.timescale == 0) return std::nullopt;
  return t;
}

// A segment's one fragment: where its decode time starts, its samples' durations and sizes,
// and where each field that a cut changes lies.
struct Fragment {
  // A size of 0 means the box was not found, as a real one has at least 8 bytes; only sidx may
  // stay that way.
  MediaBox sidx, moof, traf, trun, mdat;
  std::uint64_t base_time = 0;
  std::uint32_t trun_flags = 0;
  std::size_t entry_at = 0, entry_bytes = 0;  // the first sample's entry in trun, and each one's size
  std::vector<std::uint64_t> durations, sizes;
};

std::optional<Fragment> fragment_of(std::string_view seg, const Track& track) {
  Fragment f;
  const auto top = media_boxes(seg, 0, seg.size());
  if (!top) return std::nullopt;
  int moofs = 0;
  for (const MediaBox& x : *top) {
    if (x.type == "sidx") f.sidx = x;
    if (x.type == "moof") f.moof = x, ++moofs;
    if (x.type == "mdat") f.mdat = x;
  }
  // A cut edits one sample table and one run of media, so a segment with several fragments is
  // refused.
  if (moofs != 1 || f.mdat.size == 0 || f.mdat.at < f.moof.at) return std::nullopt;
  const auto traf = find(seg, f.moof, "traf");
  if (!traf) return std::nullopt;
  f.traf = *traf;
  const auto tfhd = find(seg, f.traf, "tfhd");
  const auto tfdt = find(seg, f.traf, "tfdt");
  const auto trun = find(seg, f.traf, "trun");
  if (!tfhd || !tfdt || !trun) return std::nullopt;
  f.trun = *trun;
  const std::uint32_t tfhd_flags = std::uint32_t(get(seg, tfhd->body(), 4) & 0xffffff);
  std::size_t at = tfhd->body() + 8;  // version and flags, track id
  // Optional tfhd fields are packed in the order of their flags, so the unneeded ones must be
  // stepped over to reach the defaults.
  if (tfhd_flags & 0x01) at += 8;
  if (tfhd_flags & 0x02) at += 4;
  // A duration comes from the most particular place that has one: the sample's trun entry, else
  // tfhd, else the init segment's trex.
  std::uint64_t default_duration = track.default_duration, default_size = 0;
  if (tfhd_flags & 0x08) default_duration = get(seg, at, 4), at += 4;
  if (tfhd_flags & 0x10) default_size = get(seg, at, 4), at += 4;
  f.base_time = seg[tfdt->body()] == 1 ? get(seg, tfdt->body() + 4, 8) : get(seg, tfdt->body() + 4, 4);
  f.trun_flags = std::uint32_t(get(seg, trun->body(), 4) & 0xffffff);
  const std::uint64_t count = get(seg, trun->body() + 4, 4);
  at = trun->body() + 8;
  if (f.trun_flags & 0x01) at += 4;
  if (f.trun_flags & 0x04) at += 4;
  f.entry_at = at;
  // Each of these flags adds a 4-byte field to every entry: duration, size, flags, composition
  // offset, in that order. With trun flags 0x301, an entry takes 8 bytes and the first lies 12
  // bytes into the body, after the count and the data offset.
  for (std::uint32_t bit : {0x100u, 0x200u, 0x400u, 0x800u})
    if (f.trun_flags & bit) f.entry_bytes += 4;
  if (f.entry_at + count * f.entry_bytes > trun->at + trun->size) return std::nullopt;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::size_t e = f.entry_at + std::size_t(i) * f.entry_bytes;
    std::uint64_t duration = default_duration, size = default_size;
    if (f.trun_flags & 0x100) duration = get(seg, e, 4), e += 4;
    if (f.trun_flags & 0x200) size = get(seg, e, 4), e += 4;
    f.durations.push_back(duration);
    f.sizes.push_back(size);
  }
  return f;
}

// The segment with its first `keep` samples only, the last of them lasting `last_duration`: the
// trun's later entries left out, the boxes around them, the data offset, the index (sidx) and
// the media shortened to match. A last duration is kept only where the trun holds durations.
std::string keep_samples(std::string_view seg, const Fragment& f, std::size_t keep, std::uint64_t last_duration) {
  // `keep` must lie between 1 and the sample count, as the last kept entry is found at keep - 1.
  // Keeping 10 of 30 samples with 8-byte entries removes 160 bytes, and trun, traf and moof each
  // shrink by those 160.
  const std::size_t removed = (f.durations.size() - keep) * f.entry_bytes;
  const bool own_durations = f.trun_flags & 0x100;
  std::uint64_t media = 0, duration = 0;
  for (std::size_t i = 0; i < keep; ++i)
    media += f.sizes[i], duration += i + 1 == keep && own_durations ? last_duration : f.durations[i];
  const std::size_t entries_end = f.entry_at + keep * f.entry_bytes;
  std::string out(seg.substr(0, entries_end));
  out.append(seg.substr(f.entry_at + f.durations.size() * f.entry_bytes, f.moof.at + f.moof.size - (f.entry_at + f.durations.size() * f.entry_bytes)));
  // What lies between the fragment and its media (nothing, as ffmpeg writes it), then the media.
  out.append(seg.substr(f.moof.at + f.moof.size, f.mdat.at - (f.moof.at + f.moof.size)));
  const std::size_t mdat_at = out.size();
  out.append(seg.substr(f.mdat.at, 8));
  out.append(seg.substr(f.mdat.body(), std::size_t(media)));
  // The fields patched by their old offsets lie before the removed entries, so places found in
  // `seg` still hold in `out`. Only the mdat has moved, hence `mdat_at`.
  put(out, f.moof.at, 4, f.moof.size - removed);
  put(out, f.traf.at, 4, f.traf.size - removed);
  put(out, f.trun.at, 4, f.trun.size - removed);
  put(out, f.trun.body() + 4, 4, keep);
  if (own_durations) put(out, f.entry_at + (keep - 1) * f.entry_bytes, 4, last_duration);
  // The media now begins `removed` bytes nearer to the moof, so the offset to its first sample
  // falls by as much.
  if (f.trun_flags & 0x01) put(out, f.trun.body() + 8, 4, get(seg, f.trun.body() + 8, 4) - removed);
  put(out, mdat_at, 4, 8 + media);
  if (f.sidx.size >= 32 && f.sidx.at < f.moof.at) {
    const bool v1 = seg[f.sidx.body()] == 1;
    const std::size_t reference = f.sidx.body() + 12 + (v1 ? 16 : 8) + 4;
    const std::uint64_t referenced = (f.moof.size - removed) + 8 + media;
    // The top bit is the reference's type and stays as it was; the lower 31 bits take the size of
    // the shortened moof and mdat.
    put(out, reference, 4, (get(seg, reference, 4) & 0x80000000u) | (referenced & 0x7fffffffu));
    put(out, reference + 4, 4, duration);
  }
  return out;
}

}  // namespace

// Adds up the stored sample durations, so the last picture's own duration counts: 50 samples of
// 512 ticks at a timescale of 12800 give 25600 / 12800 = 2 seconds.
std::optional<double> segment_seconds_of(const fs::path& init, const fs::path& segment) {
  const auto init_bytes = read_bytes(init);
  const std::optional<Track> track = init_bytes ? track_of(*init_bytes) : std::nullopt;
  const auto seg = track ? read_bytes(segment) : std::nullopt;
  const std::optional<Fragment> f = seg ? fragment_of(*seg, *track) : std::nullopt;
  if (!f) return std::nullopt;
  std::uint64_t sum = 0;
  for (const std::uint64_t d : f->durations) sum += d;
  return double(sum) / double(track->timescale);
}

vl::Result<double, MediaError> cut_video_at(const fs::path& playlist, double seconds) {
  const fs::path folder = playlist.parent_path();
  const std::string stem = playlist.stem().string();
  const auto init = read_bytes(folder / segment_name(stem, 0, ".mp4"));
  const std::optional<Track> track = init ? track_of(*init) : std::nullopt;
  if (!track) return vl::Err(MediaError::probe("no track in the init segment of " + playlist.filename().string()));
  std::error_code ec;
  const unsigned first = fs::exists(folder / segment_name(stem, 0, ".m4s"), ec) ? 0 : 1;
  // Rounded to the nearest tick; a negative moment becomes 0.
  const auto until = static_cast<std::uint64_t>(std::max(0.0, seconds) * double(track->timescale) + 0.5);
  std::optional<std::uint64_t> origin;  // the first picture's decode time: the video's time 0
  bool cut = false;
  for (unsigned n = first;; ++n) {
    const fs::path file = folder / segment_name(stem, n, ".m4s");
    if (!fs::exists(file, ec)) break;
    if (cut) {  // recorded after the moment
      fs::remove(file, ec);
      continue;
    }
    const auto seg = read_bytes(file);
    const std::optional<Fragment> f = seg && segment_whole(file) ? fragment_of(*seg, *track) : std::nullopt;
    if (!f) break;  // this one and the rest are left out of the playlist written again
    if (!origin) origin = f->base_time;
    // Counts the samples that begin before the moment. With samples of 512 ticks from 0 and
    // `until` at 1300, it stops at keep = 3 and at = 1536; the third sample overshoots by 236 and
    // is written back with 512 - 236 = 276 ticks.
    std::uint64_t at = f->base_time;
    std::size_t keep = 0;
    while (keep < f->durations.size() && at - *origin < until) at += f->durations[keep++];
    // Every sample begins before the moment, and the last also ends by it: the segment stays as it
    // is. If the last one runs past it, the segment is rewritten just to shorten that sample.
    if (keep == f->durations.size() && at - *origin <= until) continue;
    cut = true;
    // The segment begins at or after the moment. keep_samples needs at least one sample, so the
    // file goes instead.
    if (keep == 0) {
      fs::remove(file, ec);
    } else if (const std::error_code written = vl::replace_file(
                   file, keep_samples(*seg, *f, keep, f->durations[keep - 1] - (at - *origin - until)))) {
      return vl::Err(MediaError::io_error(written));
    }
  }
  return write_playlist_from_segments(playlist);
}

}  // namespace vl_media
