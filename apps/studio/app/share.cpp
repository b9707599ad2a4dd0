/*
 * Runs the background jobs that make share links and formats the finished links for pasting. Each
 * job reports through its own channel and is told to stop through a shared atomic flag. A step
 * handles the editor's cancel, then its new request, drains the channels, announces results,
 * copies progress to the editor and last drops the finished jobs. Desktop notices go out through
 * notify-send, with their text escaped as markup.
 */
#include "app/share.h"

#include "app/editor.h"
#include "app/open_targets.h"
#include "app/path_names.h"
#include "app/single_quotes.h"
#include "app/worker.h"
#include "ui/clipboard.h"
#include "vl_core/log.h"
#include "vl_core/unicode.h"
#include "vl_platform/child_process.h"

#include <thread>

namespace vorelle::share {
namespace {

struct Replacement {
  std::string_view from, to;
};

// Goes through the text once and never looks at its own output again, so the "&" of an inserted
// "&lt;" is not escaped a second time. The first matching entry wins. No entry may have an empty
// "from": it would match without moving i, and the loop would not end.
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

// escape_markup leaves single quotes as they are, so they are left for the second step.
std::string escape_toast_text(std::string_view text) { return app::double_single_quotes(escape_markup(text)); }

// Fits only values written between double quotes, as link_formats writes them: single quotes pass
// through unchanged.
std::string escape_html_attribute(std::string_view text) {
  return replace_each(text, {{"&", "&amp;"}, {"\"", "&quot;"}, {"<", "&lt;"}});
}

std::vector<LinkFormat> link_formats(const ShareLinks& links, std::string_view title_in) {
  std::string title(vl::unicode::trim(title_in));
  if (title.empty()) title = "Watch the video";
  std::string md_title;
  // Square brackets delimit the link text in Markdown, so "Demo [v2]" becomes "Demo v2". The embed
  // below keeps the full title.
  for (char c : title)
    if (c != '[' && c != ']') md_title += c;
  std::vector<LinkFormat> out;
  out.push_back({links.page_url, "Page", "The page anyone can watch: paste it in a message, email or ticket"});
  if (links.video_url)
    out.push_back({*links.video_url, "Video file", "The MP4 itself, for players and tools that take a video address"});
  // With a poster, the image is nested as the text of the link, so a click on it leads to the page
  // and not to the picture.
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

void ShareJobs::start(editor::Editor& e) {
  // The request must be set, which step checks before calling. Taking it out of the editor keeps
  // the next step from starting the same share again.
  const ShareRequest request = *std::exchange(e.share_request, std::nullopt);
  ShareDetails details =
      std::exchange(e.share_details, std::nullopt).value_or(ShareDetails{app::display_name(e.folder()), {}, {}});
  // The worker is given the folder, not the editor, so edits that are not saved would be out of
  // its reach.
  e.save();
  // A newer share of the same project replaces the older one, which is told to stop: both
  // would otherwise render and upload the same files.
  std::erase_if(jobs_, [&](ShareJob& j) {
    if (!app::same_path(j.project, e.folder())) return false;
    j.cancel->store(true);
    return true;
  });
  auto [tx, rx] = Channel<ShareMsg>::make();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  // Copied before details is moved into the worker, as the job needs the title for its notices.
  const std::string title = details.title;
  const bool exported = request.video.has_value();
  app::spawn_worker("share-link", "spawn share job", body_, std::move(tx), e.folder(), std::move(details), request,
                    cancel);
  // A video that is already exported starts at stage 1, so its progress begins at 0.6 with the
  // upload, not at 0 with rendering.
  jobs_.push_back(ShareJob{std::move(rx), e.folder(), title, std::nullopt, exported ? 1u : 0u, 0, cancel});
}

void ShareJobs::step(editor::Editor* e, ui::Context& ctx) {
  // Handled before a new request, so a cancel and a request in the same step stop the older job
  // and leave the new one running. The cancelled job stays listed until its worker answers or goes
  // away.
  if (e && e->cancel_share) {
    e->cancel_share = false;
    for (ShareJob& j : jobs_)
      if (app::same_path(j.project, e->folder())) j.cancel->store(true);
  }
  if (e && e->share_request) start(*e);

  // Holds positions in jobs_, which stay valid because nothing is added or erased until the
  // results have been announced.
  std::vector<std::size_t> finished;
  for (std::size_t i = 0; i < jobs_.size(); ++i) {
    ShareJob& j = jobs_[i];
    // Takes everything that has arrived, so the newest progress counts, and stops at an empty
    // channel or at the result.
    for (;;) {
      Channel<ShareMsg>::Empty why;
      auto m = j.receiver.try_recv(&why);
      if (!m) {
        // A worker that went away without a result has failed; say so rather than keep
        // showing its last progress for ever.
        if (why == Channel<ShareMsg>::Empty::Closed && !j.result) {
          j.result = msg::Failed{std::string(kShareStopped)};
          finished.push_back(i);
        }
        break;
      }
      if (auto* p = std::get_if<msg::Progress>(&*m)) {
        j.stage = p->stage;
        j.fraction = p->fraction;
        continue;
      }
      j.result = std::move(*m);
      finished.push_back(i);
      break;
    }
  }

  for (std::size_t i : finished) {
    const ShareJob& j = jobs_[i];
    const bool same = e && app::same_path(e->folder(), j.project);
    if (const auto* f = std::get_if<msg::Failed>(&*j.result)) {
      // A share that was cancelled ends without a notice or an outcome; the erase at the end still
      // drops it.
      if (f->error == "cancelled") continue;
      notify_(std::string("Share link failed"), "\u201C" + j.title + "\u201D: " + f->error);
      if (same) {
        e->set_status("Share link failed: " + f->error);
        e->share_outcome = f->error;
      }
    } else if (const auto* d = std::get_if<msg::Done>(&*j.result)) {
      ui::set_clipboard_text(d->links.page_url);
      notify_(std::string("Your share link is ready"),
              "\u201C" + j.title + "\u201D is uploaded. The link is on your clipboard: " + d->links.page_url);
      // The notice and the clipboard serve a share of any project, but status and outcome go only
      // to the editor that has this project open.
      if (same) {
        e->set_status("Share link copied: " + d->links.page_url);
        e->share_outcome = d->links;
      }
    }
  }

  if (e) {
    // Cleared in each step, so the progress disappears once the job has a result.
    e->share_progress = {0, std::nullopt};
    for (const ShareJob& j : jobs_)
      if (!j.result && app::same_path(j.project, e->folder())) {
        // Rendering fills the first 60 % and uploading the rest: half rendered shows 0.3, half
        // uploaded 0.8. The first match is enough, as start leaves one job per project.
        e->share_progress = j.stage == 0 ? editor::ShareProgress{j.fraction * 0.6f, "Rendering the video\u2026"}
                                         : editor::ShareProgress{0.6f + j.fraction * 0.4f, "Uploading\u2026"};
        break;
      }
  }
  std::erase_if(jobs_, [](const ShareJob& j) { return j.result.has_value(); });
  // Asks for another frame while jobs remain, so their channels are read even when the user does
  // nothing.
  if (!jobs_.empty()) ctx.request_repaint_after(std::chrono::milliseconds(500));
}

}  // namespace vorelle::share

namespace vorelle::app {

std::vector<std::string> notify_arguments(const std::string& title, const std::string& body) {
  // notify-send reads a leading "-" as an option; "--" ends the options.
  return {"--app-name=Vorelle", "--", share::escape_markup(title), share::escape_markup(body)};
}

void notify_desktop(const std::string& title, const std::string& body) {
  vl_platform::Command cmd{"notify-send", notify_arguments(title, body)};
  auto child = vl_platform::ChildProcess::spawn(cmd);
  // A notifier that cannot start costs only the notice: it is logged at debug level and the caller
  // is not told.
  if (!child) {
    vl::log::debug("vorelle::app", "notify-send could not start: " + child.error().message());
    return;
  }
  // Not waited for here: a thread reaps it, so the interface never blocks on the notifier.
  std::thread([c = std::move(*child)]() mutable { (void)c.wait(); }).detach();
}

}  // namespace vorelle::app
