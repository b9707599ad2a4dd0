// The Agent tab in the program's own window on the virtual display, against a loopback backend
// whose scripted model cuts the first second: Ctrl+L opens the empty chat with its suggestions,
// a typed request and Enter run the turn, and the saved project is a second shorter. Both
// screens are written as PNGs beside the test's files.
#include "app/editor/panels/agent/conversation_view.h"
#include "support/editor_frames.h"
#include "support/on_screen.h"
#include "support/xvfb.h"
#include "vl_engine/timeline_segments.h"
#include "vl_http/testing/test_server.h"
#include "widgets/theme.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace vorelle::editor {
namespace {
using namespace testing;
using vorelle::testing::Blob;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How many pixels of `rect` have the colour of `entry` in either theme.
int pixels_of(const vl::RgbaImage& img, ui::Rect rect, std::size_t entry) {
  int count = 0;
  for (int y = std::max(0, int(rect.min.y)); y < std::min(int(img.height), int(rect.max.y)); ++y)
    for (int x = std::max(0, int(rect.min.x)); x < std::min(int(img.width), int(rect.max.x)); ++x) {
      const std::uint8_t* px = &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * 4];
      for (const auto* p : {&widgets::theme::VORELLE_DARK, &widgets::theme::VORELLE_LIGHT}) {
        const ui::Rgba c = p->colors[entry];
        if (std::abs(px[0] - c.r) <= 2 && std::abs(px[1] - c.g) <= 2 && std::abs(px[2] - c.b) <= 2) {
          ++count;
          break;
        }
      }
    }
  return count;
}

double saved_length(const fs::path& package) {
  auto session = vl_session::EditSession::open(package, vl_session::testing::gpu());
  vl_session::testing::gpu().release_current();
  return session ? vl_engine::timeline::timeline_end(session->segments) : -1;
}

TEST(AgentPanelOnScreen, ATypedRequestRunsATurnThatCutsTheFirstSecond) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  const fs::path dir = fs::path(VL_TEST_TMP) / "agent-panel-on-screen";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path made = vl_session::testing::make_package("agent-panel-on-screen-package", false);
  const fs::path package = made.parent_path() / "Demo.vorelle";
  fs::remove_all(package);
  fs::rename(made, package);
  const double length = saved_length(package);
  ASSERT_GT(length, 1000);

  vl_http::testing::TestServer server;
  std::atomic<int> served{0};
  const std::vector<std::string> replies = {
      R"({"model":"claude-sonnet-5-5","content":[{"type":"tool_use","id":"c1","name":"cut",)"
      R"("input":{"ranges":[{"start_ms":0,"end_ms":1000}]}}],"stop_reason":"tool_use",)"
      R"("usage":{"input_tokens":1200,"output_tokens":40}})",
      R"({"model":"claude-sonnet-5-5","content":[{"type":"text","text":"I cut the first second."}],)"
      R"("stop_reason":"end_turn","usage":{"input_tokens":1300,"output_tokens":20}})"};
  server.respond("/functions/v1/agent", [&](const vl_http::testing::Recorded&) {
    const std::size_t i = std::size_t(served++);
    return vl_http::testing::Reply(200, replies[std::min(i, replies.size() - 1)]);
  });

  auto on = vorelle::testing::start_editor_on_screen(*display, dir, package,
                                               {"VL_BACKEND_URL=" + server.url(""), "VL_BACKEND_PUBLIC_KEY=public-key"});
  ASSERT_TRUE(on);
  vorelle::testing::OnScreen& screen = on->screen;

  // Where the panel's pieces lie: the editor's layout at the window's size, drawn headless.
  Opened o = open_fixture("agent-panel-on-screen-layout");
  ASSERT_TRUE(o.editor);
  EditorFrames layout(o, {float(screen.bounds().width), float(screen.bounds().height)});
  layout.key(76, kCtrl);
  for (int i = 0; i < 3; ++i) layout.frame();
  const ui::Rect suggestion = layout.control("agent suggestion 0");
  const ui::Rect last_suggestion = layout.control("agent suggestion 4");
  const ui::Rect chat = layout.control("agent chat");
  const ui::Rect top_of_chat{chat.min, {chat.max.x, chat.min.y + 30}};
  const auto area = [](ui::Rect r) { return int(r.width() * r.height()); };

  vorelle::testing::xdotool({"mousemove", screen.x(300), screen.y(300), "sleep", "0.3", "key", "ctrl+l"});
  int first_raised = 0, last_raised = 0;
  EXPECT_TRUE(screen.wait_for(
      [&](const vl::RgbaImage& img) {
        first_raised = pixels_of(img, suggestion, widgets::theme::role::Raised);
        last_raised = pixels_of(img, last_suggestion, widgets::theme::role::Raised);
        return first_raised > area(suggestion) / 5 && last_raised > area(last_suggestion) / 5;
      },
      dir / "agent-empty.png"))
      << first_raised << " and " << last_raised << " of " << area(suggestion) << " at " << suggestion.min.x << ","
      << suggestion.min.y;

  vorelle::testing::xdotool({"type", "--delay", "40", "Cut the first second"});
  vorelle::testing::xdotool({"key", "Return"});
  ASSERT_TRUE(vorelle::testing::eventually([&] { return served.load() >= 2; }, 60s));
  // The request's bubble at the top of the chat, the suggestions gone.
  EXPECT_TRUE(screen.wait_for(
      [&](const vl::RgbaImage& img) {
        return pixels_of(img, top_of_chat, widgets::theme::role::HoverBg) > area(top_of_chat) / 3 &&
               pixels_of(img, last_suggestion, widgets::theme::role::Raised) < area(last_suggestion) / 4;
      },
      dir / "agent-finished.png"));

  // The turn's edit is in the project: saved, it is a second shorter.
  vorelle::testing::xdotool({"key", "Escape", "sleep", "0.3", "key", "ctrl+s"});
  EXPECT_TRUE(vorelle::testing::eventually([&] { return std::abs(saved_length(package) - (length - 1000)) < 1; }, 60s));
  std::vector<std::string> asked;
  for (const auto& r : server.requests())
    if (r.path == "/functions/v1/agent") asked.push_back(r.body);
  ASSERT_EQ(asked.size(), 2u);  // the cut, then the answer
  EXPECT_NE(asked[0].find("Cut the first second"), std::string::npos);
}

}  // namespace
}  // namespace vorelle::editor
