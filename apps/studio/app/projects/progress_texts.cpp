/*
 * Supplies the wording shown while a project is opened, imported or extended. opening_kind sorts a
 * path into one kind of work, and that kind then selects both the fixed texts in opening_texts and
 * the unit in which detail_text reads the worker's counters. time_text stands apart and works from
 * the fraction done and the elapsed time. No state is kept between calls.
 */
#include "app/projects/progress_texts.h"

#include "app/projects/open_targets.h"
#include "vl_capture/ffmpeg_location.h"
#include "vl_core/unicode.h"
#include "vl_services/templates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorelle::projects {
namespace {

std::string format(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

}  // namespace

// Order matters: templates and Loom links are recognised first and keep their kind even when
// appending is true. The video test then decides between the remaining four.
OpeningKind opening_kind(const std::filesystem::path& path, bool appending) {
  if (story_template_of(path)) return OpeningKind::Template;
  const bool loom = loom_link(path.string()).has_value();
  if (loom) return OpeningKind::Loom;
  const bool video = vl_capture::import::is_video_file(path);
  if (appending) return video ? OpeningKind::AddingVideo : OpeningKind::AppendingProject;
  return video ? OpeningKind::Video : OpeningKind::Project;
}

OpeningTexts opening_texts(const std::filesystem::path& path, OpeningKind kind) {
  struct Row {
    const char* title;
    const char* note;
  };
  static constexpr Row kRows[] = {
      {"Making the video from the template",
       "A new project with stand-in titles and cards: change any of them in the editor. It is saved to Vorelle "
       "Projects."},
      {"Importing from Loom", "Your Loom video stays as it is. The new project is saved to Vorelle Projects."},
      {"Adding video to project", "The video goes after the last clip on the timeline. Your video file stays as it is."},
      {"Adding project to the end",
       "Its clips go after the last one on the timeline, in this project's background and style. The project you "
       "dropped stays as it is."},
      {"Importing video", "Your video stays as it is. The new project is saved to Vorelle Projects."},
      {"Importing project", "Your original project stays as it is. The copy is saved to Vorelle Projects."},
  };
  // This catches a missing row but not a swapped one: the kind's number is the index, so the rows
  // must stay in the enumerators' order.
  static_assert(std::size(kRows) == std::size_t(OpeningKind::Project) + 1, "one row per kind");
  const Row& r = kRows[std::size_t(kind)];
  std::string source;
  // The lookup is dereferenced unchecked, so Template must come with a path that story_template_of
  // recognises, as it does from opening_kind.
  if (kind == OpeningKind::Template) source = std::string(story_template_of(path)->name);
  else if (kind == OpeningKind::Loom) source = vl::unicode::to_valid_utf8(path.string());
  else source = vl::unicode::to_valid_utf8(path.filename().string());
  return {r.title, r.note, source};
}

// 59,999 ms gives "59s", 60,000 gives "1 min" and 60,001 already gives "2 min"; 0 gives "1s".
std::string duration_text(std::uint64_t ms) {
  const std::uint64_t s = ms / 1000;
  if (s < 60) return std::to_string(std::max<std::uint64_t>(s, 1)) + "s";
  return std::to_string((ms + 59'999) / 60'000) + " min";
}

std::string detail_text(OpeningKind kind, std::uint64_t done, std::uint64_t total) {
  switch (kind) {
    case OpeningKind::Template:
      return done < 25 ? "Drawing the background\u2026" : done < 90 ? "Laying out the titles and cards\u2026"
                                                                     : "Saving the project\u2026";
    case OpeningKind::Loom:
      return done < 500 ? "Downloading the video\u2026" : "Making the project\u2026";
    case OpeningKind::AddingVideo:
    case OpeningKind::AppendingProject:
    case OpeningKind::Video:
      return duration_text(done) + " of " + duration_text(total);
    case OpeningKind::Project:
      break;
  }
  return format("%.2f", done / 1e9) + " of " + format("%.2f", total / 1e9) + " GB";
}

std::string time_text(bool cancelling, double fraction, double elapsed) {
  if (cancelling) return "Cancelling\u2026";
  if (fraction > 0.02 && elapsed > 1) {
    // Assumes the rest runs at the average pace so far: 10 s for 0.25 leaves 10 / 0.25 - 10 = 30
    // s, and 10 s for 0.1 leaves 90 s, shown as 2 min.
    const double r = elapsed / fraction - elapsed;
    if (r < 60) return "About " + format("%.0f", std::max(r, 1.0)) + "s left";
    return "About " + format("%.0f", std::ceil(r / 60)) + " min left";
  }
  return "Estimating\u2026";
}

}  // namespace vorelle::projects
