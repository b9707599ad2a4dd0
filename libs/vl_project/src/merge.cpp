/*
 * Appends one project package to another, working on the first scene of each. append_package first
 * copies voice-over and media files and merges the microphone transcript, all on disk, and only
 * then changes the destination's markers, scene and config in memory. The files go first because
 * copying voice-overs yields the renames that append_scene needs. An error while copying thus
 * leaves the project in memory as it was, but files already copied stay in the folder.
 */
#include "vl_project/merge.h"

#include "vl_core/file_checks.h"
#include "vl_project/file_io.h"
#include "vl_project/ids.h"
#include "vl_json/datetime.h"
#include "vl_project/media.h"
#include "vl_project/single_name.h"
#include "vl_project/transcript_files.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace vl_project::merge {
namespace fs = std::filesystem;
namespace {

// `name` in `folder`, or name-2.ext, name-3.ext ... when it is taken.
std::string free_name(const fs::path& folder, const std::string& name) {
  if (!entry_exists(folder / name)) return name;
  const fs::path p(name);
  // Only the last extension is split off: a taken "a.b.wav" becomes "a.b-2.wav".
  const std::string stem = p.stem().native();
  const std::string ext = p.extension().native();
  for (std::uint64_t n = 2;; ++n) {
    std::string candidate = stem + "-" + std::to_string(n) + ext;
    if (!entry_exists(folder / candidate)) return candidate;
  }
}

// The names a take's audio is kept under: its file and the original a cleaned-up take came from.
std::vector<std::string> take_file_names(const VoiceOver& take) {
  std::vector<std::string> names{take.file_name};
  const vl_json::Value* original = take.source.is_object() ? take.source.find("vlOriginal") : nullptr;
  // Without an original the same name is listed twice; copy_voice_overs skips the repeat because
  // it is already in its renames.
  names.push_back(original && original->is_string() ? std::string(original->as_string()) : take.file_name);
  return names;
}

// Returns the map from each copied file's old name to its name in the destination. A name that was
// skipped has no entry, so append_scene leaves it as it stands in the take.
vl::Result<Renames, Error> copy_voice_overs(const ProjectPackage& destination, const ProjectPackage& appended) {
  Renames renames;
  const fs::path from = appended.folder / "voiceovers";
  const fs::path to = destination.folder / "voiceovers";
  for (const VoiceOver& take : appended.project.scenes.front().voice_overs) {
    for (const std::string& name : take_file_names(take)) {
      // Takes may share a file, for instance one original: it is copied once and they all follow
      // the same entry.
      if (renames.contains(name)) continue;
      // A name from the other package that is no single file name would reach outside both.
      if (!is_single_name(name) || !vl::is_file(from / name)) continue;
      // Looked up on disk, so files copied earlier in this loop count as taken too.
      const std::string target = free_name(to, name);
      if (auto ok = merge::copy_file(from / name, to / target); !ok) return vl::Err(std::move(ok).error());
      // A transcript belongs to its audio by file name, so it is stored again under the new name.
      // Having none is no error.
      auto transcript = read_voice_over_transcript(appended.folder, name);
      if (!transcript) return vl::Err(std::move(transcript).error());
      if (*transcript) {
        (*transcript)->location.file_name = target;
        if (auto written = write_transcript_file(destination.folder, **transcript); !written)
          return vl::Err(std::move(written).error());
      }
      renames.emplace(name, target);
    }
  }
  return renames;
}

// A relative path without "..": the only media paths copied between packages.
bool stays_inside(const fs::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  // Checked part by part: "clip..png" passes, while "a/../b.png" is refused although it would end
  // up inside.
  for (const fs::path& part : relative)
    if (part == "..") return false;
  return true;
}

vl::Result<void, Error> copy_media(const ProjectPackage& destination, const ProjectPackage& appended) {
  for (const MediaItem& item : tracks::read_media(appended.project.scenes.front())) {
    const fs::path path(item.path);
    if (!stays_inside(path)) continue;  // an absolute path names the same file from both packages
    const fs::path source = appended.folder / path;
    const fs::path target = destination.folder / path;
    // A file already at the target is kept. Paths made by import_media carry a digest of the
    // content, so an equal path there stands for equal bytes.
    if (!vl::is_file(source) || entry_exists(target)) continue;
    if (auto ok = merge::copy_file(source, target); !ok) return ok;
  }
  return {};
}

// Cuts the destination's transcript at `m`, the start of the second microphone in ms, and adds the
// appended one shifted by `m`. With m = 10000, an own item 9800 to 10400 ends at 10000, one
// starting at 10000 or later is dropped, and an appended item 0 to 500 becomes 10000 to 10500.
vl::Result<void, Error> merge_microphone_transcript(const ProjectPackage& destination, const ProjectPackage& appended,
                                                    double m) {
  auto added = read_transcript_file(microphone_transcript_path(appended.folder, 0));
  if (!added) return vl::Err(std::move(added).error());
  // With nothing to add the destination's transcript stays untouched; it is not even cut at `m`.
  if (!*added) return {};
  auto own = read_transcript_file(microphone_transcript_path(destination.folder, 0));
  if (!own) return vl::Err(std::move(own).error());
  TranscriptFile merged = *own ? std::move(**own) : empty_microphone_transcript((*added)->generator);
  std::vector<TranscriptItem> items = keep_items_before(merged.transcript, m);
  if (!std::isnan(m))
    for (TranscriptItem& item : items)
      if (!(item.end_ms < m)) item.end_ms = m;
  append_items_shifted(items, (*added)->transcript, m);
  // Both lists bring their own numbering, so the joined one is counted anew from 0.
  for (std::size_t i = 0; i < items.size(); ++i) items[i].index = static_cast<std::uint32_t>(i);
  merged.transcript = std::move(items);
  if (auto written = write_transcript_file(destination.folder, merged); !written)
    return vl::Err(std::move(written).error());
  return {};
}

// The date shift in whole ms, halves away from zero, kept inside the 64-bit range.
std::int64_t whole_ms(double shift) {
  // llround has no defined result for NaN or values outside the 64-bit range, so these are settled
  // before it is called. 9.2e18 lies just below the largest 64-bit value.
  if (std::isnan(shift)) return 0;
  if (shift >= 9.2e18) return LLONG_MAX;
  if (shift <= -9.2e18) return LLONG_MIN;
  return std::llround(shift);
}

// RFC 3339 in UTC with exactly three fraction digits; none when the instant leaves the years
// that can be written.
std::optional<std::string> shifted_date(std::string_view text, std::int64_t shift_ms) {
  auto t = vl_json::parse_datetime(text);
  if (!t) return std::nullopt;
  constexpr std::int64_t kLimitSeconds = 253402300799;  // 9999-12-31T23:59:59Z
  const std::int64_t shift_s = shift_ms / 1000;
  // No shift wider than this can lead from one writable year to another.
  if (shift_s > kLimitSeconds * 2 || shift_s < -kLimitSeconds * 2) return std::nullopt;
  std::int64_t nanos = static_cast<std::int64_t>(t->nanos) + (shift_ms % 1000) * 1'000'000;
  std::int64_t seconds = t->seconds + shift_s + nanos / 1'000'000'000;
  nanos %= 1'000'000'000;
  // Division truncates toward zero, so the remainder can be negative. Moving 10.2 s by -1500 ms
  // gives 9 s and -300 ms, which becomes 8 s and 700 ms.
  if (nanos < 0) {
    nanos += 1'000'000'000;
    --seconds;
  }
  if (seconds > kLimitSeconds || seconds < -62167219200) return std::nullopt;  // years 0 to 9999
  std::string whole = vl_json::format_datetime(vl_json::DateTime{seconds, 0});
  whole.pop_back();  // the "Z"
  char fraction[8];
  // Digits below a millisecond are cut off, not rounded, so the fraction never reaches 1000.
  std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(nanos / 1'000'000));
  return whole + fraction;
}

// A marker that is not an object, or a date that cannot be parsed or moved, is kept as it is. An
// id is replaced only where there is one.
vl_json::Value moved_marker(const vl_json::Value& marker, std::int64_t shift_ms) {
  vl_json::Value copy = vl_json::value_clone(marker);
  if (!copy.is_object()) return copy;
  vl_json::Object& o = copy.as_object();
  if (vl_json::Value* date = o.get("date"); date && date->is_string())
    if (auto moved = shifted_date(date->as_string(), shift_ms)) *date = vl_json::Value(std::move(*moved));
  if (vl_json::Value* id = o.get("id")) *id = vl_json::Value(new_id());
  return copy;
}

}  // namespace

// Judges by the start alone: an item may still end after `t_ms`, and the caller has to cut it. A
// NaN on either side drops the item.
std::vector<TranscriptItem> keep_items_before(const std::vector<TranscriptItem>& items, double t_ms) {
  std::vector<TranscriptItem> kept;
  for (const TranscriptItem& item : items)
    if (item.start_ms < t_ms) kept.push_back(item);
  return kept;
}

void append_items_shifted(std::vector<TranscriptItem>& items, const std::vector<TranscriptItem>& added,
                          double offset_ms) {
  items.reserve(items.size() + added.size());
  for (const TranscriptItem& item : added) {
    // The item's index comes along unchanged, so the caller must renumber.
    TranscriptItem& shifted = items.emplace_back(item);
    shifted.start_ms += offset_ms;
    shifted.end_ms += offset_ms;
  }
}

vl::Result<void, Error> copy_file(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  if (const fs::path folder = target.parent_path(); !folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return vl::Err(Error::io_at(folder, ec));
  }
  // A false return can come without an error code, so a general I/O error stands in and the
  // failure is still reported.
  if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec) || ec)
    return vl::Err(Error::io_at(target, ec ? ec : std::make_error_code(std::errc::io_error)));
  return {};
}

vl::Result<void, Error> append_package(ProjectPackage& destination, const ProjectPackage& appended,
                                       const JoinOutcome& join) {
  // The helpers below call front() on both scene lists and rely on this check.
  if (destination.project.scenes.empty() || appended.project.scenes.empty()) return {};
  auto renames = copy_voice_overs(destination, appended);
  if (!renames) return vl::Err(std::move(renames).error());
  if (auto ok = copy_media(destination, appended); !ok) return ok;
  if (join.second_mic_start_ms)
    if (auto ok = merge_microphone_transcript(destination, appended, *join.second_mic_start_ms); !ok) return ok;

  const std::int64_t shift = whole_ms(join.unix_shift_ms);
  for (const vl_json::Value& marker : appended.markers) destination.markers.push_back(moved_marker(marker, shift));

  append_scene(destination.project.scenes.front(), appended.project.scenes.front(), join, *renames);
  if (join.reframed) destination.project.config.crop.rect01 = Rect{0, 0, 1, 1};

  // Read from the destination's folder, so the joined recording must be in place there before this
  // call. A failure here comes after the scene has already been changed.
  auto metadata = vl_recording::load_recording_metadata(recording_dir(destination));
  if (!metadata) return vl::Err(Error::from(std::move(metadata).error()));
  destination.recording = std::move(*metadata);
  return {};
}

}  // namespace vl_project::merge
