#pragma once
// Share jobs as the application runs them: started when the editor asks, cancelled on its
// request, drained every frame; a finished link goes to the clipboard, a notification and the
// editor. Also the four copyable forms of a share's links.

#include "app/jobs/share_types.h"
#include "ui/context.h"
#include "vl_core/channel.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vorelle::editor {
struct EditorView;
}
namespace vorelle::jobs {
struct Export;
}

namespace vorelle::jobs::share {

// Escaped for the toast XML inside a single-quoted PowerShell string: "&", "<", ">", then every
// single quote (the typographic ones too, which PowerShell also reads as quotes) doubled.
std::string escape_toast_text(std::string_view text);
// Escaped for an HTML attribute value: "&", then the double quote, then "<".
std::string escape_html_attribute(std::string_view text);
// Escaped for the markup of a desktop notification's body: "&", "<", ">".
std::string escape_markup(std::string_view text);

struct LinkFormat {
  std::string value, label, description;
  friend bool operator==(const LinkFormat&, const LinkFormat&) = default;
};
// "Page", "Video file" (with a video address), "Markdown", "Embed" (with a video address).
std::vector<LinkFormat> link_formats(const ShareLinks& links, std::string_view title);

// The body of a share job's worker: renders (unless a video is given) and uploads, sending
// progress and then exactly one Done or Failed.
using ShareJobBody = std::function<void(vl::Channel<ShareMsg>::Sender, std::filesystem::path folder, ShareDetails,
                                        ShareSource, std::stop_token cancel)>;

// A desktop notification (title, body).
using Notifier = std::function<void(const std::string&, const std::string&)>;

// Text of a share that ended without a result.
inline constexpr std::string_view kShareStopped = "the share stopped without a result";

// A share job as the shell follows it.
struct RunningShare {
  vl::Channel<ShareMsg>::Receiver receiver;
  std::filesystem::path project;
  std::string title;
  std::optional<ShareMsg> result;
  std::uint32_t stage = 0;
  float fraction = 0;
  std::stop_source cancel;
};

class ShareJobs {
 public:
  ShareJobs(ShareJobBody body, Notifier notify) : body_(std::move(body)), notify_(std::move(notify)) {}

  // One frame: `view` is the open editor's, when the editor is the current screen, and
  // `record` its export record (both or neither).
  void step(const editor::EditorView* view, jobs::Export* record, ui::Context& ctx);
  const std::vector<RunningShare>& jobs() const { return jobs_; }

 private:
  void start(const editor::EditorView& view, jobs::Export& record);
  ShareJobBody body_;
  Notifier notify_;
  std::vector<RunningShare> jobs_;
};

}  // namespace vorelle::jobs::share

namespace vorelle::jobs {
// A desktop notification through notify-send (an argument vector); failures are ignored.
void notify_desktop(const std::string& title, const std::string& body);
// The argument vector of that notification, after the program name.
std::vector<std::string> notify_arguments(const std::string& title, const std::string& body);
}  // namespace vorelle::jobs
