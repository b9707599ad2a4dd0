/*
 * Exercises the run that fills the recorder's source lists: displays are read at once, while
 * cameras and microphones come later in a message from a job. Each job is a lambda given a desktop
 * and a sender, and the home screen holds the receiving end until a poll sees the run end.
 * Promises hold jobs back where a test must look at the state in between, so the order of events
 * doesn't hang on thread timing. The last test lets the app's own frames do the polling.
 */
#include "app/screens/home.h"
#include "app/screens/recorder/source_refresh.h"
#include "support/app_frames.h"
#include "vl_capture/discover.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace vorelle {
namespace {

using namespace std::chrono_literals;
using recorder::DiscoveryMsg;

// The primary monitor is second in the list, and the other begins at x = 1920, its right edge.
std::shared_ptr<vl_platform::FakeDesktop> two_monitors() {
  auto d = std::make_shared<vl_platform::FakeDesktop>();
  d->monitor_list = {{"HDMI-1", {1920, 0, 1280, 720}, 60, 96, false}, {"eDP-1", {0, 0, 1920, 1080}, 60, 96, true}};
  return d;
}

DiscoveryMsg one_microphone(std::string name) {
  DiscoveryMsg m;
  m.microphones.push_back({name, name});
  return m;
}

// Polls like the start bar does, a frame at a time, for at most 10 s: true once the run ended.
bool run_ends(screens::Home& h) {
  for (int i = 0; i < 1000; ++i) {
    if (!recorder::receive_discovery(h.discovery_target())) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(SourceRefresh, ListsDisplaysAtOnceEmptiesTheDevicesAndTakesTheRunsMessage) {
  screens::Home h;
  h.sources.microphones.push_back({"old", "old"});
  h.glyphs_warm = true;
  std::promise<void> release;
  // A shared future can be copied, so the lambda that captures it stays copyable; a plain future
  // would make it move-only.
  std::shared_future<void> released = release.get_future().share();
  const auto desktop = two_monitors();
  recorder::refresh_sources(h.discovery_target(), desktop, [released](auto, vl::Sender<DiscoveryMsg> out) {
    released.wait();
    out.send(one_microphone("Mic"));
  });
  // The expected entries come from the same listing call, so the test assumes neither an order nor
  // the form of the ids.
  const auto listed = vl_capture::discover::list_displays(*desktop);
  ASSERT_EQ(h.sources.displays.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_EQ(h.sources.displays[i],
              (recorder::DisplayEntry{listed[i].name, listed[i].bounds, listed[i].id, listed[i].is_primary}));
  EXPECT_TRUE(h.sources.microphones.empty() && h.sources.cameras.empty());
  EXPECT_TRUE(h.sources.system_audio_available);
  EXPECT_FALSE(h.glyphs_warm);
  EXPECT_TRUE(recorder::receive_discovery(h.discovery_target()));  // still out
  // The refresh has already cleared this flag, so it is set again to show that the arriving
  // message clears it too.
  h.glyphs_warm = true;
  release.set_value();
  ASSERT_TRUE(run_ends(h));
  EXPECT_EQ(h.sources.microphones, one_microphone("Mic").microphones);
  EXPECT_FALSE(h.glyphs_warm);  // the new names are laid out again
  EXPECT_EQ(h.sources.displays.size(), 2u);
}

TEST(SourceRefresh, ANewRunDisconnectsTheOldOneAndAnEmptyEndKeepsTheLists) {
  screens::Home h;
  std::promise<void> release_first;
  std::shared_future<void> first_released = release_first.get_future().share();
  std::promise<bool> first_sent;
  auto first_result = first_sent.get_future();
  recorder::refresh_sources(h.discovery_target(), nullptr, [&first_sent, first_released](auto, vl::Sender<DiscoveryMsg> out) {
    first_released.wait();
    first_sent.set_value(out.send(one_microphone("first")));
  });
  // Replaces the run while its job is still blocked. Releasing the first job only afterwards makes
  // its send certain to find the channel gone.
  recorder::start_discovery(h.discovery_target(), nullptr,
                          [](auto, vl::Sender<DiscoveryMsg> out) { out.send(one_microphone("second")); });
  release_first.set_value();
  ASSERT_EQ(first_result.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(first_result.get());  // its channel was dropped
  ASSERT_TRUE(run_ends(h));
  EXPECT_EQ(h.sources.microphones, one_microphone("second").microphones);

  // A run that closes its channel without a word leaves the lists of the run before.
  h.glyphs_warm = true;
  // The job returns at once and its sender is destroyed unused, which closes the channel.
  recorder::start_discovery(h.discovery_target(), nullptr, [](auto, vl::Sender<DiscoveryMsg>) {});
  ASSERT_TRUE(run_ends(h));
  EXPECT_FALSE(h.discovery);
  EXPECT_EQ(h.sources.microphones, one_microphone("second").microphones);
}

TEST(SourceRefresh, TheStartScreenRunsTheJobOfItsInit) {
  shell::AppInit init = support::frames::quiet_init();
  init.desktop = two_monitors();
  init.discover_devices = [](auto desktop, vl::Sender<DiscoveryMsg> out) {
    // The count in the name shows that the job received the desktop from the init: two monitors
    // give "2 monitors".
    DiscoveryMsg m = one_microphone(std::to_string(desktop->monitors().size()) + " monitors");
    out.send(std::move(m));
  };
  ui::HeadlessRunner runner;
  shell::App a(std::move(init));
  ASSERT_TRUE(a.start_home());
  EXPECT_EQ(a.start_home()->sources.displays.size(), 2u);
  // Waits through at most 500 frames, at least 5 s of sleep; a run still out by then fails the
  // check below.
  for (int i = 0; i < 500 && a.start_home()->discovery; ++i) {
    runner.frame(a);
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(a.start_home()->sources.microphones, one_microphone("2 monitors").microphones);
}

}  // namespace
}  // namespace vorelle
