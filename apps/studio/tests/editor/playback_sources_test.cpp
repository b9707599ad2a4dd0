/*
 * Loads a project built in memory into Playback and compares the source paths it lists with those
 * expected under the package.
 */
#include "app/editor/playback.h"

#include "vl_project/music_clips.h"

#include <gtest/gtest.h>

namespace vorelle::editor {
namespace {

// A project file's names never make the engine read outside the package's folders.
TEST(PlaybackSources, NamesFromTheProjectStayInTheirFolders) {
  vl_project::Project project;
  vl_project::Scene& scene = project.scenes.emplace_back();
  // The last two hold no usable file name, so five voice-overs give three sources;
  // "../../../../etc/passwd" comes out as voiceovers/passwd.
  for (const char* name : {"take.wav", "../../../../etc/passwd", "/etc/shadow", "..", ""}) {
    vl_project::VoiceOver v;
    v.file_name = name;
    scene.voice_overs.push_back(v);
  }
  project.config.audio.background_audio_file_name = "../../music.mp3";
  vl_project::MusicClip clip;
  clip.file_name = "/home/someone/song.mp3";
  vl_project::tracks::write_music_clips(scene, std::vector{clip});

  // The test doesn't create this folder, so the paths are listed without their files existing.
  const std::filesystem::path package = "/projects/Demo.vorelle";
  Playback playback;
  playback.load_project(project, package);
  // Order counts: voice-overs as added, then the background music, then the scene's clip.
  EXPECT_EQ(playback.sources(), (std::vector<std::filesystem::path>{
                                    package / "voiceovers" / "take.wav", package / "voiceovers" / "passwd",
                                    package / "voiceovers" / "shadow", package / "assets" / "music.mp3",
                                    package / "assets" / "song.mp3"}));
}

}  // namespace
}  // namespace vorelle::editor
