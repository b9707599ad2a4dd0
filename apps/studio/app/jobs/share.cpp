/*
 * Turns share requests into worker threads and their messages into what the user sees, and also
 * builds the copyable link texts and the desktop notification. Each frame step takes a waiting
 * request from the export record, holds it until the project's save is written, and passes it to
 * start. It then drains the channel of each entry in jobs_ and announces the finished ones; the
 * record and the status line hear of a result only while its project is the open one. Workers
 * never touch jobs_: they report through their channel and are stopped through the entry's stop
 * source.
 */
#include "app/jobs/share.h"

#include "app/base/path_names.h"
#include "app/base/single_quotes.h"
#include "app/editor/editor_view.h"
#include "app/jobs/export_record.h"
#include "app/jobs/interface_wake.h"
#include "app/jobs/job.h"
#include "app/jobs/worker.h"
#include "app/projects/open_targets.h"
#include "ui/clipboard.h"
#include "vl_core/log.h"
#include "vl_core/unicode.h"
#include "vl_platform/child_process.h"

#include <utility>


namespace vorelle::jobs::share {
namespace {

struct Replacement {
  std::string_view from, to;
};

// One pass from left to right, where the first matching row wins and inserted text is never
// scanned again: with the markup table "<&" becomes "&lt;&amp;", not "&amp;lt;&amp;". A row's
// `from` must not be empty, since it would match without moving `i` and the loop would not end.
std::string replace_each(std::string_view text, std::initializer_list<Replacement> table) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool hit = false;
    for (const Replacement& r : table)
      if (text.substr(i).starts_with(r.from)) {
        out += r.to;
        i += r.from.size();
        hit = true;
        break;
      }
    if (!hit) out += text[i++];
  }
  return out;
}

}  // namespace

std::string escape_markup(std::string_view text) {
  return replace_each(text, {{"&", "&amp;"}, {"<", "&lt;"}, {">", "&gt;"}});
}

std::string escape_toast_text(std::string_view text) { return base::double_single_quotes(escape_markup(text)); }

// The value must stand between double quotes, as in link_formats, because single quotes pass
// through unchanged.
std::string escape_html_attribute(std::string_view text) {
  return replace_each(text, {{"&", "&amp;"}, {"\"", "&quot;"}, {"<", "&lt;"}});
}

std::vector<LinkFormat> link_formats(const ShareLinks& links, std::string_view title_in) {
  std::string title(vl::unicode::trim(title_in));
  if (title.empty()) title = "Watch the video";
  // Square brackets would end or nest the Markdown link text, so they are dropped there: "Demo
  // [v2]" becomes "Demo v2". The embed keeps the title whole and escapes it instead.
  std::string md_title;
  for (char c : title)
    if (c != '[' && c != ']') md_title += c;
  std::vector<LinkFormat> out;
  out.push_back({links.page_url, "Page", "The page anyone can watch: paste it in a message, email or ticket"});
  if (links.video_url)
    out.push_back({*links.video_url, "Video file", "The MP4 itself, for players and tools that take a video address"});
  const std::string markdown = links.poster_url
                                   ? "[![" + md_title + "](" + *links.poster_url + ")](" + links.page_url + ")"
                                   : "[" + md_title + "](" + links.page_url + ")";
  out.push_back({markdown, "Markdown", "For GitHub, Notion and docs: the poster image, linked to the page"});
  if (links.video_url) {
    std::string embed = "<video src=\"" + escape_html_attribute(*links.video_url) + "\"";
    if (links.poster_url) embed += " poster=\"" + escape_html_attribute(*links.poster_url) + "\"";
    embed += " controls playsinline width=\"640\" title=\"" + escape_html_attribute(title) + "\"></video>";
    out.push_back({embed, "Embed", "HTML for a web page: the video plays right there"});
  }
  return out;
}

// Needs record.share_request to be set, which step checks first. The exchanges empty both fields,
// so one request starts one job.
void ShareJobs::start(const editor::EditorView& view, jobs::Export& record) {
  const ShareSource request = *std::exchange(record.share_request, std::nullopt);
  const std::optional<jobs::VideoDetails> given = std::exchange(record.share_details, std::nullopt);
  ShareDetails details = given ? ShareDetails{given->title, given->description, given->tags}
                               : ShareDetails{projects::display_name(view.project_dir), {}, {}};
  // A newer share of the same project replaces the older one, which is told to stop: both
  // would otherwise render and upload the same files.
  std::erase_if(jobs_, [&](RunningShare& j) {
    // The predicate also requests the stop, because the erased entry takes the receiver with it
    // and nothing would follow that worker afterwards. A replaced share therefore ends without a
    // notification.
    if (!base::same_path(j.project, view.project_dir)) return false;
    j.cancel.request_stop();
    return true;
  });
  auto [tx, rx] = jobs::job_channel<ShareMsg>();
  std::stop_source cancel;
  // Copied before `details` is moved into the worker; the entry needs the title for its
  // notifications.
  const std::string title = details.title;
  const bool exported = std::holds_alternative<ExistingVideo>(request);
  jobs::spawn_worker("share-link", "spawn share job", body_, std::move(tx), view.project_dir, std::move(details), request,
                    cancel.get_token());
  // An existing file has no rendering stage, so its entry starts at stage 1 and the progress line
  // opens at 0.6 instead of 0.
  jobs_.push_back(RunningShare{std::move(rx), view.project_dir, title, std::nullopt, exported ? 1u : 0u, 0, cancel});
}

void ShareJobs::step(const editor::EditorView* view, jobs::Export* record, ui::Context&) {
  // From here on a non-null `view` also means that `record` can be used.
  if (!record) view = nullptr;
  if (view && record->stop_upload) {
    record->stop_upload = false;
    for (RunningShare& j : jobs_)
      if (base::same_path(j.project, view->project_dir)) j.cancel.request_stop();
  }
  // The share reads the package from disk: it starts once its save is written.
  if (view && record->share_request) {
    // The flag makes the save be asked for once, in the first frame of the wait, and not again in
    // each frame until it is written. It is lowered when the job starts, so the next request saves
    // anew.
    if (!std::exchange(record->share_save_handed, true)) view->actions.save(true);
    if (!view->actions.save_pending()) {
      record->share_save_handed = false;
      start(*view, *record);
    }
  }

  std::vector<std::size_t> finished;
  for (std::size_t i = 0; i < jobs_.size(); ++i) {
    RunningShare& j = jobs_[i];
    const jobs::Polled polled = jobs::poll(j.receiver, [&](ShareMsg& m) {
      if (auto* p = std::get_if<msg::Progress>(&m)) {
        j.stage = p->stage;
        j.fraction = p->fraction;
        return false;
      }
      // Done and Failed both land here; returning true marks the message as the job's last, while
      // progress returns false to go on.
      j.result = std::move(m);
      return true;
    });
    if (polled.last) finished.push_back(i);
    // A worker that went away without a result has failed; say so rather than keep showing its
    // last progress for ever.
    if (polled.closed && !j.result) {
      j.result = msg::Failed{std::string(kShareStopped)};
      finished.push_back(i);
    }
  }

  // The indices remain valid because jobs_ is not trimmed until the end of step.
  for (std::size_t i : finished) {
    const RunningShare& j = jobs_[i];
    const bool same = view && base::same_path(view->project_dir, j.project);
    if (const auto* f = std::get_if<msg::Failed>(&*j.result)) {
      // A cancelled share ends silently. The match is on the exact text, so a worker has to report
      // a stop as "cancelled" and nothing longer.
      if (f->error == "cancelled") continue;
      notify_(std::string("Share link failed"), "\u201C" + j.title + "\u201D: " + f->error);
      vl::log::warn("vorelle::share", "Share link failed for \u201C" + j.title + "\u201D: " + f->error);
      if (same) {
        view->set_status("Share link failed: " + f->error);
        record->share_result = f->error;
      }
    } else if (const auto* d = std::get_if<msg::Done>(&*j.result)) {
      // The clipboard and the notification are served even when another project, or no editor, is
      // on screen.
      ui::set_clipboard_text(d->links.page_url);
      std::string body = "\u201C" + j.title + "\u201D is uploaded. The link is on your clipboard: " + d->links.page_url;
      for (const std::string& w : d->warnings) {
        body += "\n" + w;
        vl::log::warn("vorelle::share", "Shared with a fault: " + w);
      }
      notify_(std::string("Your share link is ready"), body);
      if (same) {
        view->set_status("Share link copied: " + d->links.page_url);
        record->share_result = d->links;
      }
    }
  }

  if (view) {
    // The record's share line follows this project's running share; none once it ended (a
    // request still waiting keeps the line the record gave it).
    if (!record->share_request) record->share_status.reset();
    for (const RunningShare& j : jobs_)
      if (!j.result && base::same_path(j.project, view->project_dir)) {
        // Rendering fills the first 60 percent and uploading the rest: a half-done render shows
        // 0.5 * 0.6 = 0.3, a half-done upload 0.6 + 0.5 * 0.4 = 0.8.
        record->share_status = j.stage == 0 ? ShareStatus{j.fraction * 0.6f, "Rendering the video\u2026"}
                                            : ShareStatus{0.6f + j.fraction * 0.4f, "Uploading\u2026"};
        break;
      }
  }
  // Every entry with a result goes, including the cancelled ones skipped above, so no job is
  // announced twice.
  std::erase_if(jobs_, [](const RunningShare& j) { return j.result.has_value(); });
}

}  // namespace vorelle::jobs::share

namespace vorelle::jobs {

std::vector<std::string> notify_arguments(const std::string& title, const std::string& body) {
  // notify-send reads a leading "-" as an option; "--" ends the options.
  return {"--app-name=Vorelle", "--", jobs::share::escape_markup(title), jobs::share::escape_markup(body)};
}

void notify_desktop(const std::string& title, const std::string& body) {
  // Not waited for: the interface never blocks on the notifier.
  if (auto started = vl_platform::spawn_detached({"notify-send", notify_arguments(title, body)}); !started)
    vl::log::debug("vorelle::app", "notify-send could not start: " + started.error().message());
}

}  // namespace vorelle::jobs
