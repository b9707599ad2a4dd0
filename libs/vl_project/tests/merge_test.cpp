/*
 * Checks the merge of one project package into another, on real folders. two_packages builds and
 * saves a destination and an appended package, join_info supplies the timing of the already joined
 * recordings, and append_package shifts the second project's items and copies its files. The full
 * test then goes through the merged scene, files, transcripts and markers and ends with a save and
 * reopen. The smaller tests cover sparse scenes, a destination without scenes and a transcript
 * that cannot be parsed.
 */
#include "vl_project/merge.h"

#include "package_fixture.h"
#include "vl_project/audio_clips.h"
#include "vl_project/file_io.h"
#include "vl_json/object_ops.h"
#include "vl_json/print.h"
#include "vl_project/media.h"
#include "vl_project/new_items.h"
#include "vl_project/package_save.h"
#include "vl_project/tracks.h"
#include "vl_project/transcript_files.h"

#include <gtest/gtest.h>

namespace vl_project::merge {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;

// Every slice starts with the id "s", so the full test can tell that an appended slice was given a
// new one.
Slice slice(double start, double end, double time_scale = 1) {
  Slice s;
  s.id = "s";
  s.source_start_ms = start;
  s.source_end_ms = end;
  s.time_scale = time_scale;
  return s;
}

// Writes a file, making its folder first.
bool put(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  return write_file(file, text).has_value();
}

// The index is 0 for every word; the merged transcript is expected to number its words from 0 in
// order.
TranscriptItem word(double start, double end, std::string text) { return {0, start, end, std::move(text), {}, {}}; }

// A package with a recording folder of its own, saved.
ProjectPackage saved_package(const fs::path& folder, Scene scene) {
  ProjectPackage p;
  p.folder = folder;
  p.meta = PackageMeta::create();
  p.project.version = "4.0.0";
  p.project.id = folder.stem();
  p.project.name = folder.stem();
  // A crop smaller than the full frame makes it visible later that a reframed join resets it.
  p.project.config.crop.rect01 = {0.1, 0.1, 0.8, 0.8};
  p.project.scenes.push_back(std::move(scene));
  fs::create_directories(folder / "recording");
  EXPECT_TRUE(write_file(folder / "recording" / "metadata.json",
                         R"({"recorders": [{"id": "channel-1-display", "type": "display"}], "state": "complete"})"));
  EXPECT_TRUE(save_project(p));
  return p;
}

struct Packages {
  ProjectPackage destination, appended;
};

Packages two_packages(std::string_view name) {
  const fs::path root = fresh_folder(name);
  Scene own = new_scene("Main", 0);
  // time_scale multiplies the length: the 2000 ms from 5000 to 7000 last 4000 ms in the output.
  // Appended output times therefore start at 8000.
  own.slices = {slice(0, 4000), slice(5000, 7000, 2)};  // output length 4000 + 4000
  own.layouts = {new_camera_layout("camera-overlay", 0, 3000), new_camera_layout("camera-overlay", 3001, 6000)};
  own.voice_overs.push_back(VoiceOver{});
  own.voice_overs[0].id = "own-take";
  own.voice_overs[0].file_name = "take.wav";
  // Both packages have media with the id m_1 and differ in origin, which shows later whose item
  // was kept.
  tracks::write_media(own, {MediaItem{"m_1", "media/logo.png", MediaKind::Image, {}, false, false, vl_json::Value("own"), {}}});
  Packages p{saved_package(root / "Dest.vorelle", std::move(own)), {}};
  EXPECT_TRUE(put(root / "Dest.vorelle" / "voiceovers" / "take.wav", "own take"));
  // The three words sit around the 3000 ms where the second microphone starts: one ends before it,
  // one crosses it and one begins on it.
  EXPECT_TRUE(write_transcript_file(root / "Dest.vorelle",
                                    new_microphone_transcript(0, Generator{"whisper", {}, {}, {}, {}},
                                                              {word(100, 500, "keep"), word(2500, 3500, "cut"),
                                                               word(3000, 3200, "gone")})));

  Scene other = new_scene("Other", 3);
  other.slices = {slice(0, 1000)};
  other.zooms = {new_follow_click_zoom(100, 900, 2)};
  other.layouts = {new_camera_layout("split-screen", 0, 500)};
  other.masks = {new_mask("highlight", 10, 20, {})};
  VoiceOver take;
  take.id = "t1";
  take.file_name = "take.wav";
  take.source_start_ms = 250;
  take.source = vl_json::Object{{"type", "microphone"}, {"vlOriginal", "raw.wav"}};
  // Two voice-overs name one file, so the test can see that it is copied once and both are renamed
  // alike.
  VoiceOver same_file = take;
  same_file.id = "t2";
  VoiceOver missing = take;
  missing.id = "t3";
  missing.file_name = "missing.wav";
  missing.source = vl_json::Value();
  // This name leads out of the voiceovers folder to the root. A real file is put there below, so a
  // missing copy cannot be explained by a missing source.
  VoiceOver escaping = missing;
  escaping.id = "t4";
  escaping.file_name = "../../outside.wav";
  other.voice_overs = {take, same_file, missing, escaping};
  AudioClip clip;
  clip.id = "a1";
  clip.output_start_ms = 100;
  clip.source_end_ms = 1000;
  tracks::write_audio_clips(other, std::vector<AudioClip>{clip});
  Track titles{"tt", ItemTrackKind::Text, std::nullopt, false, {tracks::new_title_clip(0, 500, "Hello")}, {}};
  Clip linked = tracks::new_title_clip(600, 300, "Linked");
  // A link holds source time while the clip's start is output time, so the two are shifted by
  // different amounts: 200 becomes 10200, and 600 moves by 8000.
  linked.link = Link{200};
  titles.clips.push_back(linked);
  // A captions track is not a layer track, so it takes the other path through the merge and
  // arrives as a track of its own.
  Track captions{"tc", ItemTrackKind::Captions, std::nullopt, false, {tracks::new_title_clip(0, 100, "cc")}, {}};
  tracks::write_tracks(other, {titles, captions});
  MediaItem logo{"m_1", "media/logo.png", MediaKind::Image, {}, false, false, vl_json::Value("import"), {}};
  MediaItem outside{"m_2", "../secret.png", MediaKind::Image, {}, false, false, vl_json::Value("import"), {}};
  tracks::write_media(other, {logo, outside});
  p.appended = saved_package(root / "Other.vorelle", std::move(other));
  // The markers are set after the package was saved, so they exist in memory alone. They cover a
  // date with an offset, no date, a date that does not parse and a value that is no object.
  p.appended.markers = {vl_json::Object{{"id", "old"}, {"date", "2024-05-01T11:30:05.25+02:00"}, {"title", "Intro"}},
                        vl_json::Object{{"id", 5}}, vl_json::Object{{"date", "yesterday"}}, vl_json::Value(7)};
  const fs::path other_folder = root / "Other.vorelle";
  EXPECT_TRUE(put(other_folder / "voiceovers" / "take.wav", "their take"));
  EXPECT_TRUE(put(other_folder / "voiceovers" / "raw.wav", "their raw take"));
  EXPECT_TRUE(write_file(root / "outside.wav", "not theirs"));
  EXPECT_TRUE(put(other_folder / "media" / "logo.png", "png"));
  EXPECT_TRUE(write_file(root / "secret.png", "secret"));
  EXPECT_TRUE(write_transcript_file(other_folder, new_voice_over_transcript("take.wav", Generator{"whisper", {}, {}, {}, {}},
                                                                           {word(0, 100, "voice")})));
  EXPECT_TRUE(write_transcript_file(other_folder, new_microphone_transcript(0, Generator{"whisper", {}, {}, {}, {}},
                                                                           {word(10, 20, "a"), word(30, 40, "b")})));
  return p;
}

// Describes recordings of 10000 and 1000 ms joined end to end, so source times of the second
// project move by 10000. The microphone has its own start, 3000, which moves transcript words.
// camera_fill names the stretch from 10000 to 11000 where the layouts must leave no gap.
JoinOutcome join_info() {
  JoinOutcome join;
  join.second_mic_start_ms = 3000;
  join.first_ms = 10000;
  join.second_ms = 1000;
  join.camera_fill = {{10000, 11000}};
  join.unix_shift_ms = 1000.5;
  join.joined_microphone = true;
  join.reframed = true;
  return join;
}

TEST(Merge, AppendsTheSecondProjectRetimed) {
  auto [dest, other] = two_packages("merge_full");
  const JoinOutcome join = join_info();
  ASSERT_TRUE(append_package(dest, other, join));
  const Scene& s = dest.project.scenes[0];
  EXPECT_EQ(s.name, "Main");

  // The appended slice from 0 to 1000 becomes 10000 to 11000; zooms and masks move by the same
  // 10000.
  ASSERT_EQ(s.slices.size(), 3u);
  EXPECT_EQ(s.slices[2].source_start_ms, 10000);
  EXPECT_EQ(s.slices[2].source_end_ms, 11000);
  EXPECT_NE(s.slices[2].id, "s");
  ASSERT_EQ(s.zooms.size(), 1u);
  EXPECT_EQ(s.zooms[0].source_start_ms, 10100);
  ASSERT_EQ(s.masks.size(), 1u);
  EXPECT_EQ(s.masks[0].source_end_ms, 10020);

  // Layouts: the two own, the appended one at 10000-10500, and screen-only over 10500-11000.
  std::vector<std::pair<std::string, double>> layouts;
  for (const Layout& l : s.layouts) layouts.emplace_back(l.type, l.source_start_ms);
  EXPECT_EQ(layouts, (std::vector<std::pair<std::string, double>>{
                         {"camera-overlay", 0}, {"camera-overlay", 3001}, {"split-screen", 10000}, {"screen-only", 10500}}));
  EXPECT_EQ(s.layouts[3].source_end_ms, 11000);

  // Voice-overs: the clashing file copied as take-2.wav, the original as raw.wav, once each.
  ASSERT_EQ(s.voice_overs.size(), 5u);
  // The destination has its own take.wav, so the copy takes the next free name and the voice-overs
  // follow it. raw.wav does not clash and keeps its name, which leaves vlOriginal unchanged.
  EXPECT_EQ(s.voice_overs[1].file_name, "take-2.wav");
  EXPECT_EQ(s.voice_overs[1].source_start_ms, 10250);
  EXPECT_EQ(vl_json::print_compact(s.voice_overs[1].source), R"({"type":"microphone","vlOriginal":"raw.wav"})");
  EXPECT_EQ(s.voice_overs[2].file_name, "take-2.wav");
  // A voice-over whose file does not exist is still merged, with its name unchanged, and the merge
  // does not fail.
  EXPECT_EQ(s.voice_overs[3].file_name, "missing.wav");
  EXPECT_EQ(s.voice_overs[4].file_name, "../../outside.wav");  // named, but nothing copied
  const fs::path vo = dest.folder / "voiceovers";
  EXPECT_EQ(*read_file(vo / "take.wav"), "own take");
  EXPECT_EQ(*read_file(vo / "take-2.wav"), "their take");
  EXPECT_EQ(*read_file(vo / "raw.wav"), "their raw take");
  EXPECT_FALSE(fs::exists(dest.folder.parent_path().parent_path() / "outside.wav"));
  auto vo_transcript = read_voice_over_transcript(dest.folder, "take-2.wav");
  ASSERT_TRUE(vo_transcript && *vo_transcript);
  // The transcript moves with the renamed audio, and the file name stored inside it has to change
  // too.
  EXPECT_EQ((*vo_transcript)->location.file_name, "take-2.wav");

  // The microphone transcript: own words before 3000 (ending there at the latest), then theirs.
  auto mic = read_transcript_file(microphone_transcript_path(dest.folder, 0));
  ASSERT_TRUE(mic && *mic);
  std::vector<std::tuple<std::uint32_t, double, double, std::string>> words;
  for (const auto& w : (*mic)->transcript) words.emplace_back(w.index, w.start_ms, w.end_ms, w.text);
  // "gone" starts at 3000 and is dropped, and "cut" is shortened from 3500 to 3000. The appended
  // words move by 3000, so "a" goes from 10 to 3010.
  EXPECT_EQ(words, (std::vector<std::tuple<std::uint32_t, double, double, std::string>>{
                       {0, 100, 500, "keep"}, {1, 2500, 3000, "cut"}, {2, 3010, 3020, "a"}, {3, 3030, 3040, "b"}}));

  // Audio clips: the own recorded audio detached first, then theirs after U = 8000.
  auto clips = tracks::read_audio_clips(s);
  ASSERT_TRUE(clips);
  // The destination had slices but no clip list, so its two slices give two clips before the
  // appended one. That one moves from 100 to 8100 in the output and from 0 to 10000 in the source.
  ASSERT_EQ(clips->size(), 3u);
  EXPECT_EQ((*clips)[2].output_start_ms, 8100);
  EXPECT_EQ((*clips)[2].source_start_ms, 10000);

  // Tracks: the title clips go to the destination's layer tracks; the captions track whole.
  const auto tracks = tracks::read_tracks(s);
  // The destination had no tracks, so a text track is made for the two title clips.
  ASSERT_EQ(tracks.size(), 2u);
  EXPECT_EQ(tracks[0].kind, ItemTrackKind::Text);
  ASSERT_EQ(tracks[0].clips.size(), 2u);
  EXPECT_EQ(tracks[0].clips[0].output_start_ms, 8000);
  EXPECT_EQ(tracks[0].clips[1].link, (Link{10200}));
  EXPECT_EQ(tracks[1].kind, ItemTrackKind::Captions);
  EXPECT_NE(tracks[1].id, "tc");

  // Media: an id the destination has is not added again; only a file inside the package is copied.
  const auto media = tracks::read_media(s);
  ASSERT_EQ(media.size(), 2u);
  EXPECT_EQ(media[0].origin, vl_json::Value("own"));
  EXPECT_EQ(media[1].id, "m_2");
  EXPECT_EQ(*read_file(dest.folder / "media" / "logo.png"), "png");

  // Markers: dates moved by 1001 ms and written in UTC, ids new, everything else as it was.
  ASSERT_EQ(dest.markers.size(), 4u);
  // 11:30:05.25 at +02:00 is 09:30:05.250 in UTC, and 1001 ms more gives 09:30:06.251. The shift
  // of 1000.5 is used as whole milliseconds.
  EXPECT_EQ(vl_json::print_compact(*dest.markers[0].find("date")), R"("2024-05-01T09:30:06.251Z")");
  EXPECT_NE(vl_json::print_compact(*dest.markers[0].find("id")), R"("old")");
  // The numeric id 5 is replaced by a text id, although this marker has no date to move.
  EXPECT_TRUE(dest.markers[1].find("id")->is_string());
  EXPECT_EQ(vl_json::print_compact(*dest.markers[2].find("date")), R"("yesterday")");
  EXPECT_EQ(dest.markers[3], vl_json::Value(7));

  EXPECT_EQ(dest.project.config.crop.rect01, (Rect{0, 0, 1, 1}));
  EXPECT_EQ(dest.recording->state, "complete");

  // Saving and reopening shows that the merged state is complete on disk and not just in memory.
  ASSERT_TRUE(save_project(dest));
  auto reopened = open_package(dest.folder);
  ASSERT_TRUE(reopened) << reopened.error().fmt();
  // The same scenes, whole numbers written as integers as every save does.
  const auto as_saved = [](const std::vector<Scene>& scenes) {
    vl_json::Value v = vl_json::to_value(scenes);
    vl_json::integral_floats_to_ints(v);
    return vl_json::print_compact(v);
  };
  EXPECT_EQ(as_saved(reopened->project.scenes), as_saved(dest.project.scenes));
  EXPECT_EQ(reopened->markers, dest.markers);
}

TEST(Merge, EdgesOfTheSceneMerge) {
  // The destination's layouts leave 1 ms open between 400 and 401, and the appended scene has
  // neither slices nor layouts.
  Scene dest = new_scene("D", 0);
  dest.slices = {slice(0, 1000)};
  dest.layouts = {new_camera_layout("camera-overlay", 0, 400), new_camera_layout("camera-overlay", 401, 1000)};
  Scene empty = new_scene("E", 0);
  JoinOutcome join;
  join.first_ms = 1000;
  join.second_ms = 500;
  join.camera_fill = {{0, 1000}, {1000, 1500}};
  append_scene(dest, empty, join, {});
  // A scene without slices still contributes its whole recording as one slice, from first_ms 1000
  // to 1000 + 500.
  ASSERT_EQ(dest.slices.size(), 2u);
  EXPECT_EQ(dest.slices[1].source_start_ms, 1000);
  EXPECT_EQ(dest.slices[1].source_end_ms, 1500);
  EXPECT_EQ(dest.slices[1].time_scale, 1);
  // (0, 1000) is covered but for a 1 ms hole; (1000, 1500) gets one screen-only layout.
  ASSERT_EQ(dest.layouts.size(), 3u);
  EXPECT_EQ(dest.layouts[2].type, "screen-only");
  EXPECT_EQ(dest.layouts[2].source_start_ms, 1000);
  EXPECT_FALSE(tracks::read_audio_clips(dest));  // neither scene had a list: none is made

  // Without a destination scene there is nothing to append to: the call succeeds and takes no
  // markers either.
  ProjectPackage no_scenes;
  ProjectPackage other;
  other.project.scenes.push_back(empty);
  other.markers = {vl_json::Value(1)};
  EXPECT_TRUE(append_package(no_scenes, other, join));
  EXPECT_TRUE(no_scenes.markers.empty());
}

TEST(Merge, ATranscriptThatDoesNotReadEndsTheMerge) {
  auto [dest, other] = two_packages("merge_broken_transcript");
  // A lone brace is an existing file with incomplete JSON, so the error must reach the caller and
  // not be treated as if there were no transcript.
  ASSERT_TRUE(write_file(microphone_transcript_path(other.folder, 0), "{"));
  auto failed = append_package(dest, other, join_info());
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().is<Error::Json>()) << failed.error().fmt();
}

}  // namespace
}  // namespace vl_project::merge
