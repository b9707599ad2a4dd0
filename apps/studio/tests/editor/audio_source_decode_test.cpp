// The panels' decoded takes and music are the playback engine's own decodes.
#include "support/editor_fixture.h"
#include "playback_fixture.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {

// Checks that asking the editor for a clip's audio hands out what the playback engine already
// decoded, and that neither asking again nor asking for another variant sets off work.
TEST(PlaybackDecodeWorkers, TheWaveformsReadTheEnginesOwnDecodes) {
  testing::Opened o = testing::open_fixture("playback-one-decode", [](vl_project::Project& p) {
    vl_project::VoiceOver v;
    v.id = "v1";
    v.file_name = "take.wav";
    v.voiceover_duration_ms = 1000;
    v.boost_db = 6;
    p.scenes.front().voice_overs.push_back(v);
  });
  ASSERT_TRUE(o.editor);
  Editor& ed = *o;
  // Two seconds of sound against the 1000 ms the project states, so the 2000 ms expected below can
  // come only from the decoded file.
  vl_playback::testing::make_tone(ed.project_dir / "voiceovers" / "take.wav", 553, 2);
  ed.playback.load_project(ed.project(), ed.project_dir);
  ASSERT_TRUE(vl_playback::testing::decoded(ed.playback));
  const std::uint64_t loads = ed.playback.loads(), version = ed.playback.audio_version();
  // The cache key is the file name plus its boost, here 6 dB.
  const auto* source = ed.audio_source("take.wav@6.0dB", ed.project_dir / "voiceovers" / "take.wav", 6);
  ASSERT_TRUE(source);
  {
    std::lock_guard lock(ed.playback.shared()->mutex);
    EXPECT_EQ(source->samples, ed.playback.shared()->clip_cache.at("take.wav@6.0dB")->samples) << "one decode, shared";
  }
  // The empty path shows that the key alone finds a clip already decoded.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ed.audio_source("take.wav@6.0dB", {}, 6), source);
  EXPECT_EQ(ed.playback.decoders_running(), 0u) << "asking again starts no decode";
  EXPECT_EQ(ed.playback.loads(), loads);
  EXPECT_EQ(ed.playback.audio_version(), version);
  EXPECT_EQ(ed.audio_source("take.wav", {}, 0), nullptr) << "no plain variant was asked for";
  const auto length = ed.playback.clip_duration_ms("take.wav");  // from its boosted variant
  ASSERT_TRUE(length);
  EXPECT_NEAR(*length, 2000, 1);
  // A name without its extension must not match by prefix.
  EXPECT_FALSE(ed.playback.clip_duration_ms("take"));
}

}  // namespace
}  // namespace vorelle::editor
