#include "app/editor/audio_sources.h"

#include "support/editor_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vorelle::editor {
namespace {

using namespace std::chrono_literals;

// Every reload decodes the sources again on new workers; a finished worker must not be kept
// until the editor closes.
TEST(AudioSourceDecode, FinishedWorkersAreReapedWhileTheEditorRuns) {
  testing::Opened o = testing::open_fixture("audio-decode-workers");
  ASSERT_TRUE(o.editor);
  Editor& ed = *o;
  std::filesystem::create_directories(ed.project_dir / "voiceovers");
  const auto take = ed.project_dir / "voiceovers" / "take.m4a";
  std::filesystem::copy_file(vl_session::testing::media().tone, take);
  const auto decoded = [&] {
    for (auto until = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(10ms))
      if (ed.audio_source("take.m4a", take, 0)) return true;
    return false;
  };
  for (int load = 0; load < 3; ++load) {
    SCOPED_TRACE(load);
    ed.playback.load_project(ed.project(), ed.project_dir);
    ASSERT_TRUE(decoded());
  }
  for (auto until = std::chrono::steady_clock::now() + 20s;
       audio_decode_workers(ed) > 0 && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms))
    ed.audio_source("take.m4a", take, 0);
  EXPECT_EQ(audio_decode_workers(ed), 0u);
}

}  // namespace
}  // namespace vorelle::editor
