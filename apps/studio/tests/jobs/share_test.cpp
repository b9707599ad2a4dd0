// Link formats, the escapes, and share jobs run with fake job bodies.
#include "app/jobs/share.h"
#include "app/shell/editor.h"
#include "support/editor_fixture.h"
#include "ui/clipboard.h"
#include "ui/headless.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorelle::jobs::share {
namespace {

TEST(LinkFormats, Forms) {
  const ShareLinks page_only{"https://v.io/p/1", std::nullopt, std::nullopt};
  auto f = link_formats(page_only, "  ");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].label, "Page");
  EXPECT_EQ(f[1].label, "Markdown");
  EXPECT_EQ(f[1].value, "[Watch the video](https://v.io/p/1)");

  const ShareLinks all{"https://v.io/p/1?a=1&b=2", "https://v.io/v/1.mp4?x&y", "https://v.io/i/1.png"};
  f = link_formats(all, " My [best] \"demo\" ");
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[1].label, "Video file");
  EXPECT_EQ(f[2].value, "[![My best \"demo\"](https://v.io/i/1.png)](https://v.io/p/1?a=1&b=2)");
  EXPECT_EQ(f[3].label, "Embed");
  EXPECT_EQ(f[3].value,
            "<video src=\"https://v.io/v/1.mp4?x&amp;y\" poster=\"https://v.io/i/1.png\" controls playsinline "
            "width=\"640\" title=\"My [best] &quot;demo&quot;\"></video>");
}

TEST(Escapes, ToastHtmlAndMarkup) {
  EXPECT_EQ(escape_toast_text("a & <b> it's"), "a &amp; &lt;b&gt; it''s");
  // PowerShell also closes a single-quoted string at the typographic quotes.
  EXPECT_EQ(escape_toast_text("\u2018x\u2019 \u201Ay\u201B"), "\u2018\u2018x\u2019\u2019 \u201A\u201Ay\u201B\u201B");
  EXPECT_EQ(escape_html_attribute("a&\"<>"), "a&amp;&quot;&lt;>");
  EXPECT_EQ(escape_markup("<i>&"), "&lt;i&gt;&amp;");
  // Entities are not recognised: their ampersand is escaped again.
  EXPECT_EQ(escape_toast_text("&amp;"), "&amp;amp;");
  EXPECT_EQ(escape_html_attribute("&amp;"), "&amp;amp;");
  EXPECT_EQ(escape_toast_text(""), "");
  EXPECT_EQ(escape_html_attribute("plain \"q\" > 'a'"), "plain &quot;q&quot; > 'a'");
  EXPECT_EQ(jobs::notify_arguments("-t", "b"), (std::vector<std::string>{"--app-name=Vorelle", "--", "-t", "b"}));
}

// A share body the test finishes by hand: each started job waits for its script.
struct FakeShares {
  struct Started {
    std::filesystem::path folder;
    ShareSource request;
    std::stop_token cancel;
    std::optional<vl::Channel<ShareMsg>::Sender> tx;
  };
  std::mutex m;
  std::vector<Started> started;
  ShareJobBody body() {
    return [this](vl::Channel<ShareMsg>::Sender tx, std::filesystem::path folder, ShareDetails, ShareSource r,
                  std::stop_token cancel) {
      std::lock_guard lock(m);
      started.push_back({folder, r, cancel, std::move(tx)});
    };
  }
  void wait_for(std::size_t n) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(m);
        if (started.size() >= n) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

TEST(ShareJobs, RunReportAndReplace) {
  ui::HeadlessRunner runner;
  FakeShares fake;
  std::vector<std::pair<std::string, std::string>> notes;
  ShareJobs jobs(fake.body(), [&](const std::string& t, const std::string& b) { notes.emplace_back(t, b); });
  auto opened_a = editor::testing::open_fixture("share-a", {}, nullptr, "A.vorelle");
  auto opened_b = editor::testing::open_fixture("share-b", {}, nullptr, "B.vorelle");
  ASSERT_TRUE(opened_a.editor && opened_b.editor);
  editor::Editor &a = *opened_a, &b = *opened_b;
  const editor::EditorView view_a = a.view(), view_b = b.view();
  // A share asked for starts in the step after its save is written.
  const auto start = [&](const editor::EditorView& view, editor::Editor& ed, jobs::Export& record) {
    jobs.step(&view, &record, runner.context());
    editor::testing::written(ed);
    jobs.step(&view, &record, runner.context());
    EXPECT_FALSE(record.share_request) << "the share did not start once its save was written";
  };

  // A share of an exported video starts at "Uploading…" with 0.6.
  opened_a.panels->export_state.share_request = ExistingVideo{"/p/out.mp4"};
  start(view_a, a, opened_a.panels->export_state);
  fake.wait_for(1);
  EXPECT_EQ(a.status->text, "Saved");
  EXPECT_EQ(opened_a.panels->export_state.share_status->text, "Uploading\u2026");
  EXPECT_FLOAT_EQ(opened_a.panels->export_state.share_status->fraction, 0.6f);

  // A second share of the same project replaces the first and stops it.
  opened_a.panels->export_state.share_request = vl_export::ExportSettings{};
  start(view_a, a, opened_a.panels->export_state);
  fake.wait_for(2);
  EXPECT_TRUE(fake.started[0].cancel.stop_requested());
  ASSERT_EQ(jobs.jobs().size(), 1u);
  EXPECT_EQ(opened_a.panels->export_state.share_status->text, "Rendering the video\u2026");
  fake.started[0].tx->send(msg::Done{{"https://old", {}, {}}});
  fake.started[0].tx.reset();

  opened_b.panels->export_state.share_request = vl_export::ExportSettings{};
  start(view_b, b, opened_b.panels->export_state);
  fake.wait_for(3);
  fake.started[1].tx->send(msg::Progress{1, 0.5f});
  jobs.step(&view_a, &opened_a.panels->export_state, runner.context());
  EXPECT_FLOAT_EQ(opened_a.panels->export_state.share_status->fraction, 0.8f);

  // Both finish in one frame: two notifications, the later link on the clipboard, only the open
  // project's share changes its editor.
  fake.started[1].tx->send(msg::Done{{"https://a", {}, {}}});
  fake.started[2].tx->send(
      msg::Done{{"https://b", {}, {}}, {"From 00:16 to 00:18 of the video the picture stands still"}});
  jobs.step(&view_a, &opened_a.panels->export_state, runner.context());
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].first, "Your share link is ready");
  EXPECT_EQ(notes[0].second, "\u201CA\u201D is uploaded. The link is on your clipboard: https://a");
  // What a render for the share shows other than the project asks follows the link.
  EXPECT_EQ(notes[1].second,
            "\u201CB\u201D is uploaded. The link is on your clipboard: https://b\nFrom 00:16 to 00:18 of the video the "
            "picture stands still");
  EXPECT_EQ(ui::clipboard_text(), "https://b");
  EXPECT_EQ(a.status->text, "Share link copied: https://a");
  EXPECT_TRUE(jobs.jobs().empty());
  EXPECT_FALSE(opened_a.panels->export_state.share_status);

  // A cancelled share says nothing; one that ends without a result is a failure.
  opened_a.panels->export_state.share_request = vl_export::ExportSettings{};
  opened_a.panels->export_state.stop_upload = false;
  start(view_a, a, opened_a.panels->export_state);
  fake.wait_for(4);
  opened_a.panels->export_state.stop_upload = true;
  jobs.step(&view_a, &opened_a.panels->export_state, runner.context());
  EXPECT_TRUE(fake.started[3].cancel.stop_requested());
  fake.started[3].tx->send(msg::Failed{"cancelled"});
  jobs.step(&view_a, &opened_a.panels->export_state, runner.context());
  EXPECT_EQ(notes.size(), 2u);

  opened_a.panels->export_state.share_request = vl_export::ExportSettings{};
  start(view_a, a, opened_a.panels->export_state);
  fake.wait_for(5);
  fake.started[4].tx.reset();  // the worker is gone without a word
  jobs.step(&view_a, &opened_a.panels->export_state, runner.context());
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[2].first, "Share link failed");
  EXPECT_EQ(a.status->text, "Share link failed: " + std::string(kShareStopped));
  EXPECT_TRUE(jobs.jobs().empty());
}

}  // namespace
}  // namespace vorelle::jobs::share
