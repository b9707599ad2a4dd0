/*
 * Checks three comparisons of projects against one filled-in sample: full equality, the narrower
 * agent test and the test for changed audio sources. Each test runs a table of edits, applies each
 * edit to a fresh clone and compares the clone with the unedited project, so that no row depends
 * on the one before it. The full comparison is run in both directions, and after each edit the
 * source is compared with a newly built sample to show that it shares nothing with its clone.
 */
#include "vl_project/project_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace vl_project {
namespace {

// Puts an element in each place that the edits below reach into. They index scenes[0], zooms[0],
// voice_overs[0] and the first vlTracks entry without checking, so removing one of these here
// would make an edit read past the end of a list.
Project sample() {
  Project p;
  p.version = "4.0.0";
  p.id = "p1";
  p.name = "Demo";
  p.created_at = {1600000000, 5};
  p.updated_at = {1600000100, 0};
  p.config = Config::defaults();
  Scene s;
  s.type = "recording";
  s.id = "s1";
  Zoom zoom;
  zoom.id = "z1";
  zoom.source_start_ms = 100;
  zoom.source_end_ms = 900;
  s.zooms.push_back(zoom);
  VoiceOver voice;
  voice.id = "v1";
  voice.file_name = "a.wav";
  s.voice_overs.push_back(voice);
  s.extra.insert("vlTracks", vl_json::Array{vl_json::Object{{"id", "t1"}, {"text", "Hello"}, {"n", 1}}});
  s.extra.insert("vlChapters", vl_json::Array{});
  p.scenes.push_back(s);
  p.extra.insert("first", 1);
  p.extra.insert("second", vl_json::Object{{"x", 1.5}, {"y", "z"}});
  return p;
}

using Edit = std::function<void(Project&)>;

TEST(ProjectCompare, CopiesEqualTheirSourceUntilAFieldDiffers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    Edit edit;
    bool equal;
  } cases[] = {
      {"a fresh copy", [](Project&) {}, true},
      {"one character of a clip's text",
       [](Project& p) {
         // Inserting under a key that is already there replaces its value, so "Hello" becomes
         // "Hellp" and the key count stays the same.
         p.scenes[0].extra["vlTracks"].as_array()[0].as_object().insert("text", "Hellp");
       },
       false},
      {"one kept key of the scene", [](Project& p) { p.scenes[0].extra.insert("vlNew", true); }, false},
      {"kept keys in another order",
       [](Project& p) {
         // Both the outer keys and the keys of the nested object are swapped, so the row covers
         // key order at each depth.
         vl_json::Object o;
         o.insert("second", vl_json::Object{{"y", "z"}, {"x", 1.5}});
         o.insert("first", 1);
         p.extra = o;
       },
       true},
      {"integer 1 stored as 1.0", [](Project& p) { p.extra.insert("first", 1.0); }, false},
      {"lastSavedAt present on one side", [](Project& p) { p.last_saved_at = p.updated_at; }, false},
      {"timestamps one nanosecond apart", [](Project& p) { p.created_at.nanos += 1; }, false},
      {"a NaN anywhere", [nan](Project& p) { p.config.audio.volume = nan; }, false},
      {"id text in another case", [](Project& p) { p.scenes[0].zooms[0].id = "Z1"; }, false},
      {"the scenes in another order",
       [](Project& p) {
         Scene second = p.scenes[0];
         second.id = "s2";
         p.scenes.push_back(second);
         std::swap(p.scenes[0], p.scenes[1]);
       },
       false},
  };
  const Project source = sample();
  for (const auto& c : cases) {
    Project copy = source.clone();
    c.edit(copy);
    EXPECT_EQ(Project::eq(copy, source), c.equal) << c.what;
    EXPECT_EQ(Project::eq(source, copy), c.equal) << c.what;
    EXPECT_TRUE(Project::eq(source, sample())) << c.what << ": the source changed with its copy";
  }
  // 0.0 set to -0.0 is no change.
  Project negative = source.clone(), positive = source.clone();
  negative.scenes[0].zooms[0].source_start_ms = -0.0;
  positive.scenes[0].zooms[0].source_start_ms = 0.0;
  EXPECT_TRUE(Project::eq(negative, positive));
  // NaN is unequal to itself, so a project that holds one differs even from its own clone.
  Project with_nan = source.clone();
  with_nan.config.audio.volume = nan;
  EXPECT_FALSE(Project::eq(with_nan, with_nan.clone()));
}

TEST(ProjectCompare, TheAgentTestLooksAtNameConfigAndScenesOnly) {
  const Project base = sample();
  // The bool is the expected result of agent_fields_eq: true means that the edit goes unnoticed.
  const std::pair<Edit, bool> cases[] = {
      {[](Project& p) { p.version = "3.0.0"; p.id = "other"; }, true},
      {[](Project& p) { p.updated_at.seconds += 5; p.last_saved_at = p.created_at; }, true},
      {[](Project& p) { p.data.insert("doc", 1); p.extra.insert("more", 2); }, true},
      {[](Project& p) { p.name = "Renamed"; }, false},
      {[](Project& p) { p.config.cursor.size += 1; }, false},
      {[](Project& p) { p.scenes[0].zooms.clear(); }, false},
  };
  for (const auto& [edit, equal] : cases) {
    Project p = base.clone();
    edit(p);
    EXPECT_EQ(agent_fields_eq(base, p), equal);
  }
}

TEST(ProjectCompare, TheAudioTestReloadsForAudioVoiceOversAndSceneKeysOnly) {
  const Project base = sample();
  // True has the opposite sense here from the table above: the edit has to be reported as a
  // change. Clearing the scenes counts because their voice-overs and kept keys go with them,
  // whereas clearing the zooms does not.
  const std::pair<Edit, bool> cases[] = {
      {[](Project& p) { p.name = "x"; p.scenes[0].zooms.clear(); }, false},
      {[](Project& p) { p.config.audio.background_audio_file_name = "song.mp3"; }, true},
      {[](Project& p) { p.scenes[0].voice_overs[0].volume = 0.5; }, true},
      {[](Project& p) { p.scenes[0].extra.insert("vlMusicClips", vl_json::Array{}); }, true},
      {[](Project& p) { p.scenes.clear(); }, true},
  };
  for (const auto& [edit, changed] : cases) {
    Project p = base.clone();
    edit(p);
    EXPECT_EQ(audio_sources_changed(base, p), changed);
  }
}

}  // namespace
}  // namespace vl_project
