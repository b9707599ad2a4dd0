// The settings popover: the appearance rows and their stored ids, the countdown segments, the
// update rows per state, the agents section's presence, and texts kept within its edges.

#include "app/screens/settings_popover.h"
#include "support/kit_frames.h"
#include "support/start_frames.h"
#include "support/text_boxes.h"
#include "vl_core/unicode.h"
#include "vl_platform/executable_search.h"
#include "widgets/area.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>

#include <fstream>

namespace vorelle {
namespace {

using screens::UpdateRow;
namespace st = base::state;

TEST(SettingsPopover, AppearanceRowsStoreTheirIds) {
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"Vorelle Dark", "vorelle"},     {"Vorelle Light", "vorelle-light"}, {"Match system", "system"},
      {"Catppuccin Mocha", "dark"},    {"Solarized Light", "light"},       {"Osaka Jade", "osaka-jade"}};
  ASSERT_EQ(screens::kAppearanceRows.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& row = screens::kAppearanceRows[i];
    EXPECT_EQ(row.label, expected[i].first);
    EXPECT_EQ(vl_json::EnumSpec<base::Appearance>::names[std::size_t(row.value)], expected[i].second);
  }
}

TEST(SettingsPopover, UpdateRowsPerState) {
  const struct {
    base::State state;
    UpdateRow::Kind kind;
    std::string text;
    bool offer_check;
  } cases[] = {
      {st::Idle{}, UpdateRow::Kind::Nothing, "", true},
      {st::Checking{}, UpdateRow::Kind::Note, "Checking\u2026", false},
      {st::Available{"2.0.1", "https://example.test/r"}, UpdateRow::Kind::Row, "Update to v2.0.1\u2026", true},
      {st::Downloading{"2.1", 420, 1000}, UpdateRow::Kind::Note, "Downloading v2.1\u2026 42%", true},
      {st::Downloading{"2.1", 999, 1000}, UpdateRow::Kind::Note, "Downloading v2.1\u2026 99%", true},
      {st::Downloading{"2.1", 999, 0}, UpdateRow::Kind::Note, "Downloading v2.1\u2026", true},
      {st::Ready{"2.2"}, UpdateRow::Kind::Row, "Restart to update to v2.2", true},
      {st::Failed{"2.3", "https://example.test/f", "disk full"}, UpdateRow::Kind::Row, "Update to v2.3\u2026", true},
      {st::UpToDate{}, UpdateRow::Kind::Note, "Vorelle is up to date", true},
      {st::CheckFailed{"offline"}, UpdateRow::Kind::Note, "Could not reach the download site", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const UpdateRow r = screens::update_row(c.state);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.offer_check, c.offer_check);
  }
  const UpdateRow failed = screens::update_row(st::Failed{"2.3", "https://example.test/f", "disk full"});
  EXPECT_EQ(failed.hover, "The update could not be installed (disk full). Open the release page to download it");
  EXPECT_EQ(failed.click, UpdateRow::Click::OpenPage);
  EXPECT_EQ(failed.url, "https://example.test/f");
  EXPECT_EQ(screens::update_row(st::Ready{"2.2"}).click, UpdateRow::Click::InstallAndRestart);
}

// The check asks the program's own download host, and on this system a newer version is only
// offered through its release page: no text names another host or promises a download and an
// install of its own.
TEST(SettingsPopover, UpdateTextsSayWhatTheCheckDoes) {
  const struct {
    std::string_view what;
    std::string text;
  } texts[] = {
      {"check failed", screens::update_row(st::CheckFailed{"offline"}).text},
      {"available", screens::update_row(st::Available{"2.0.1", "https://example.test/r"}).hover},
      {"check automatically", std::string(screens::kCheckAutomaticallyHover)},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(t.text.find("GitHub"), std::string::npos) << t.text;
    EXPECT_EQ(t.text.find("in the background"), std::string::npos) << t.text;
    EXPECT_EQ(t.text.find("installs"), std::string::npos) << t.text;
  }
  EXPECT_EQ(screens::update_row(st::CheckFailed{"offline"}).text, "Could not reach the download site");
  EXPECT_EQ(screens::kCheckAutomaticallyHover,
            "Once a day at launch: one request to the download site for the newest version number, nothing about "
            "you is sent. A newer version is offered here, with a link to its release page");
}

TEST(SettingsPopover, CountdownSegments) {
  testing::KitFrames f;
  std::uint64_t ms = 5000;
  f.body = [&](ui::Context& ctx) {
    ImGui::SetCursorScreenPos(ImVec2(0, 0));
    screens::countdown_choice(ctx, ms);
  };
  f.frame();
  // Segments: 6 points in, each label + 20 wide, 4 apart.
  const float off = widgets::text_size(13, "Off").x + 20, three = widgets::text_size(13, "3s").x + 20;
  const float five = widgets::text_size(13, "5s").x + 20;
  f.click({6 + 4 + off / 2, 12});
  EXPECT_EQ(ms, 0u);
  f.click({6 + 4 + off + 4 + three + 4 + five + 4 + 5, 12});
  EXPECT_EQ(ms, 10000u);
  f.click({6 + 4 + off + 4 + three / 2, 12});
  EXPECT_EQ(ms, 3000u);
  f.click({6 + 4 + off + 4 + three / 2, 12});  // the chosen one again: unchanged
  EXPECT_EQ(ms, 3000u);
}

TEST(SettingsPopover, NoAgentsSectionWithoutTheCompanion) {
  testing::KitFrames f({600, 900});
  screens::Home home;
  const base::Prefs prefs = base::default_prefs();
  std::optional<screens::StartAction> action;
  std::optional<std::filesystem::path> server;
  f.body = [&](ui::Context& ctx) {
    screens::settings_popover(ctx, {home, prefs, base::State{st::Idle{}}, nullptr, server, action});
  };
  f.frame();
  EXPECT_EQ(home.claude_code_state.kind, screens::ClaudeCodeState::Kind::NotChecked);  // nothing asked
  server = "/nonexistent/vl";
  f.frame();
  EXPECT_EQ(home.claude_code_state.kind, screens::ClaudeCodeState::Kind::Busy);  // the section looks for Claude Code
}

// The popover is as wide as its widest row; a longer note wraps inside it rather than running
// past its edge, where the toolkit cuts it off: every letter of the note is drawn, inside.
TEST(SettingsPopover, ANoteWiderThanTheRowsWrapsInside) {
  testing::StartFrames f;
  f.server = "/nonexistent/vl";
  f.home.claude_code_state = {screens::ClaudeCodeState::Kind::NotFound, {}};  // no look for it
  f.frame();
  f.frame();  // the bar settles at its width
  f.click({f.home.bar_rect.max.x - 14 - 32, f.home.bar_rect.center().y});
  f.frame();
  f.frame();  // shown
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  ASSERT_FALSE(g.OpenPopupStack.empty());
  const ImGuiWindow* popover = g.OpenPopupStack.back().Window;
  ASSERT_TRUE(popover);
  const std::string note = "Claude Code not found: copy the command below";
  const float widest_row = widgets::text_size(14, "Check for updates now").x + 44;
  ASSERT_GT(widgets::text_size(12, note).x + 30, widest_row) << "the note would fit on one line anyway";
  // The notes are the popover's only text in the muted colour; a letter is four corners.
  const ImU32 muted = widgets::theme::color_u32(widgets::theme::role::MutedText);
  const ImRect inside = popover->InnerClipRect;
  std::size_t corners = 0, outside = 0;
  for (const ImDrawVert& v : popover->DrawList->VtxBuffer) {
    if (v.col != muted) continue;
    ++corners;
    if (v.pos.x < inside.Min.x || v.pos.x > inside.Max.x) ++outside;
  }
  const auto letters = static_cast<std::size_t>(std::count_if(note.begin(), note.end(), [](char c) { return c != ' '; }));
  EXPECT_EQ(corners, 4 * letters);
  EXPECT_EQ(outside, 0u);
  EXPECT_FALSE(popover->Hidden);
  EXPECT_TRUE(testing::text_keeps_to_its_boxes());
}

// A caption is not wrapped: the popover grows to hold it (a long version in "Updates · v…").
TEST(SettingsPopover, ACaptionWiderThanTheRowsWidensIt) {
  const std::string version = "1.2.3-preview.20261229+build.4471";
  setenv("VL_FAKE_VERSION", version.c_str(), 1);
  testing::StartFrames f;
  f.frame();
  f.frame();
  f.click({f.home.bar_rect.max.x - 14 - 32, f.home.bar_rect.center().y});
  f.frame();
  f.frame();
  unsetenv("VL_FAKE_VERSION");
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  ASSERT_FALSE(g.OpenPopupStack.empty());
  const ImGuiWindow* popover = g.OpenPopupStack.back().Window;
  ASSERT_TRUE(popover);
  const float caption = widgets::text_size(11, vl::unicode::to_upper("Updates \u00B7 v" + version)).x;
  EXPECT_GE(popover->InnerClipRect.GetWidth(), caption + 10) << "the caption runs past the edge";
}

// Against a program in a folder of the test's own: a file made beside the test program would be
// the tool server of every other test drawing the start screen meanwhile.
TEST(SettingsPopover, TheToolServerIsTheFileVlBesideTheProgram) {
  const auto exe = vl_platform::current_executable();
  ASSERT_TRUE(exe);
  EXPECT_EQ(screens::current_exe_path(), screens::tool_server_beside(*exe));
  const std::filesystem::path dir = std::filesystem::path(VL_TEST_TMP) / "tool-server";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::filesystem::path program = dir / "vorelle";
  std::ofstream(program) << "program";
  const std::filesystem::path beside = std::filesystem::canonical(dir) / "vl";
  std::filesystem::create_directory(beside);  // a folder does not count
  EXPECT_EQ(screens::tool_server_beside(program), std::nullopt);
  std::filesystem::remove(beside);
  std::ofstream(beside) << "#!/bin/sh\n";
  EXPECT_EQ(screens::tool_server_beside(program), beside);
  std::filesystem::remove(beside);
  EXPECT_EQ(screens::tool_server_beside(program), std::nullopt);
}

}  // namespace
}  // namespace vorelle
