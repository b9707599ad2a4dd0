#pragma once
// Editors over fixture packages (a real HLS recording made by ffmpeg), opened on the headless
// GPU with the synthetic audio host and a clock the test moves.

#include "app/editor/editor.h"
#include "app/editor/screen/editor_panels.h"
#include "package_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vorelle::editor::testing {

// Shared with the editors that read it: an editor handed on (to the app, say) may outlive the
// fixture that made it, and its playback thread still asks the time.
struct TestClock : std::enable_shared_from_this<TestClock> {
  Instant now = Instant{} + std::chrono::hours(1);
  void advance(std::chrono::milliseconds d) { now += d; }
  Clock clock() {
    return [self = shared_from_this()] { return self->now; };
  }
};

// One slice of `ms` source ms from 0 at time scale 1, so the timeline runs 0..ms.
inline void slices_of(vl_project::Project& p, std::initializer_list<std::pair<double, double>> ranges,
                      double time_scale = 1) {
  auto& slices = p.scenes.front().slices;
  slices.clear();
  int n = 0;
  for (auto [start, end] : ranges) {
    vl_project::Slice s;
    s.id = "s" + std::to_string(n++);
    s.source_start_ms = start;
    s.source_end_ms = end;
    s.time_scale = time_scale;
    slices.push_back(s);
  }
}

struct Opened {
  std::filesystem::path dir;
  std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
  std::unique_ptr<Editor> editor;
  std::unique_ptr<screen::EditorPanels> panels = screen::open_panels();  // the editor screen's, beside the editor
  Editor* operator->() { return editor.get(); }
  Editor& operator*() { return *editor; }
};

// A fixture package with a real recording at `to`.
inline void copy_fixture_package(const std::string& name, const std::filesystem::path& to,
                                 const std::function<void(vl_project::Project&)>& edit = {}) {
  const auto made = vl_session::testing::make_package(name, false, edit);
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::remove_all(to);
  std::filesystem::rename(made, to);
}

// Opens the editor over the package at `o.dir` (a failure fails the calling test and leaves
// `o.editor` empty), with a synthetic audio host unless `host` is given.
inline void open_editor_over_package(Opened& o, std::shared_ptr<vl_platform::audio::Host> host = nullptr) {
  if (!host) host = std::make_shared<vl_platform::audio::SyntheticHost>();
  auto session = vl_session::EditSession::open(o.dir, vl_session::testing::gpu());
  if (!session) {
    ADD_FAILURE() << session.error().text();
    return;
  }
  auto e = open(o.dir, std::move(*session), vl_session::testing::gpu(), OpenOptions{host, o.clock->clock(), nullptr});
  if (!e) {
    ADD_FAILURE() << e.error();
    return;
  }
  o.editor = std::move(*e);
  // Leave no EGL context current on the thread: later tests make GLX windows current on it.
  vl_session::testing::gpu().release_current();
}

// A fixture package in a fresh scratch folder named `name` (the package `folder` inside it),
// its project changed by `edit`.
inline Opened open_fixture(const std::string& name, const std::function<void(vl_project::Project&)>& edit = {},
                           std::shared_ptr<vl_platform::audio::Host> host = nullptr,
                           const std::string& folder = "p.vorelle") {
  Opened o;
  o.dir = vl_session::testing::make_package(name, false, edit);
  if (folder != o.dir.filename()) {
    const auto moved = o.dir.parent_path() / folder;
    std::filesystem::rename(o.dir, moved);
    o.dir = moved;
  }
  open_editor_over_package(o, std::move(host));
  return o;
}

// What the editor handed to the disk writer is written, and the editor has seen it end; also
// what an end handed over in its turn (a folder's move, then the save that follows it).
inline void written(Editor& ed) {
  do {
    ASSERT_TRUE(ui::disk_writer().wait_idle(std::chrono::seconds(60))) << "the disk writer never ended its writes";
    ed.save_step();
  } while (ed.saving);
}

}  // namespace vorelle::editor::testing
