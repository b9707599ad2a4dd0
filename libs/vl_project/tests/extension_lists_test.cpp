/*
 * Checks how five lists (chapters, media, tracks, audio clips, music clips) are read from and
 * written to a scene's extra members. The ReadRules tests share one path: scene_holding stores raw
 * JSON under a key, a typed read and write carry it into an empty scene, and stored_after prints
 * what arrived. Reading is thus observed through writing, so the expected texts also fix member
 * order and defaults. The other tests cover where writers leave the key, the readers that report
 * an unreadable list, and queries over tracks and source ranges.
 */
#include "vl_project/audio_clips.h"
#include "vl_project/chapters.h"
#include "vl_project/media.h"
#include "vl_project/music_clips.h"
#include "vl_project/tracks.h"

#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <functional>

namespace vl_project {
namespace {

// Puts the JSON straight into extra without a list writer, so a test can store a wrong type or a
// missing field. The text must still be valid JSON, because the parsed value is dereferenced right
// after the check.
Scene scene_holding(std::string_view key, std::string_view stored) {
  Scene s;
  auto v = vl_json::parse(stored);
  EXPECT_TRUE(v) << stored;
  s.extra.insert(std::string(key), *v);
  return s;
}

// The value the list's writer stores after reading `stored`, "<none>" when it stores nothing.
std::string stored_after(const Scene& written, std::string_view key) {
  const vl_json::Value* v = written.extra.get(key);
  if (v == nullptr) return "<none>";
  // The conversion changes its argument, so it works on a copy. A whole number held as a double
  // then prints as an integer: 0.0 compares as 0, while 2.5 stays 2.5.
  vl_json::Value out = *v;
  vl_json::integral_floats_to_ints(out);
  return vl_json::print_compact(out);
}

// `rewritten` is compared as printed text, so it must be compact JSON in the writer's member
// order; `stored` may order its members freely.
struct ListCase {
  std::string_view stored;
  std::string_view rewritten;  // what reading and writing back stores
};

// Reads the stored list, writes the result into a fresh scene and compares what is stored.
void check_list(std::string_view key, const std::function<void(const Scene&, Scene&)>& read_then_write,
                std::initializer_list<ListCase> cases) {
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.stored);
    const Scene source = scene_holding(key, c.stored);
    // A new target per case keeps an earlier result from passing for this one when the writer
    // stores nothing.
    Scene target;
    read_then_write(source, target);
    EXPECT_EQ(stored_after(target, key), c.rewritten);
  }
}

TEST(ExtensionLists, ChaptersReadRules) {
  // Chapters are neither sorted nor made unique: two with id b at 9 and 1 keep their order and
  // ids. The unknown member x is kept and goes last.
  check_list("vlChapters", [](const Scene& from, Scene& to) { tracks::write_chapters(to, tracks::read_chapters(from)); },
             {
                 {R"([{"id":"c","title":"T"}])", R"([{"id":"c","title":"T","sourceMs":0}])"},
                 {R"([{"id":"c","title":"T","card":null,"x":1}])", R"([{"id":"c","title":"T","sourceMs":0,"x":1}])"},
                 {R"([{"x":1,"card":"s1","sourceMs":2.5,"title":"T","id":"c"}])",
                  R"([{"id":"c","title":"T","sourceMs":2.5,"card":"s1","x":1}])"},
                 {R"([{"id":"b","title":"B","sourceMs":9},{"id":"b","title":"A","sourceMs":1}])",
                  R"([{"id":"b","title":"B","sourceMs":9},{"id":"b","title":"A","sourceMs":1}])"},
                 {R"([{"id":"c","title":"T","sourceMs":null}])", "<none>"},
                 {R"([{"id":"c","title":"T"},{"id":"d"}])", "<none>"},
                 {R"({"id":"c","title":"T"})", "<none>"},
                 {R"("x")", "<none>"},
                 {"[]", "<none>"},
             });
}

// kind may be a name or an object with that name as key and null as value, so {"image":null} is
// written back as "image". The unknown name "sound" fails the list, whereas a track of unknown
// kind becomes "other".
TEST(ExtensionLists, MediaReadRules) {
  // Absent flags are written as false and an absent origin as null, but a null durationMs is left
  // out. A null hasAudio is not the same as an absent one and fails.
  check_list("vlMedia", [](const Scene& from, Scene& to) { tracks::write_media(to, tracks::read_media(from)); },
             {
                 {R"([{"origin":"import","hasAudio":true,"durationMs":5000,"kind":"video","path":"p","id":"m"}])",
                  R"([{"id":"m","path":"p","kind":"video","durationMs":5000,"hasAudio":true,"alpha":false,"origin":"import"}])"},
                 {R"([{"id":"m","path":"p","kind":{"image":null},"durationMs":null,"note":1,"more":1.5}])",
                  R"([{"id":"m","path":"p","kind":"image","hasAudio":false,"alpha":false,"origin":null,"note":1,"more":1.5}])"},
                 {R"([{"id":"m","path":"p","kind":"sound"}])", "<none>"},
                 {R"([{"id":"m","path":"p","kind":"audio","hasAudio":null}])", "<none>"},
                 {R"([{"id":"m","kind":"audio"}])", "<none>"},
                 {R"([["m","p","audio"]])", "<none>"},
                 {"null", "<none>"},
                 {"{}", "<none>"},
             });
}

// "image" and "Video" both become "other", so kind names are case-sensitive. The object form fails
// when its value is not null or it has no key. Null is accepted for role but not for hidden or
// clips.
TEST(ExtensionLists, TracksReadRules) {
  // The unknown members x and z survive on tracks and clips, but bold inside text and x inside
  // link are dropped. Text and link may also be arrays read by position: ["Hi","sub","heavy"]
  // fills content, subtitle and font, [1200] fills sourceMs, and the rest take defaults. An empty
  // text array and an empty link object fail.
  check_list("vlTracks", [](const Scene& from, Scene& to) { tracks::write_tracks(to, tracks::read_tracks(from)); },
             {
                 {R"([{"id":"t","kind":"text"}])", R"([{"id":"t","kind":"text","clips":[]}])"},
                 {R"([{"id":"t","kind":"image","role":null,"hidden":false,"x":1}])",
                  R"([{"id":"t","kind":"other","clips":[],"x":1}])"},
                 {R"([{"id":"t","kind":"Video","hidden":true}])", R"([{"id":"t","kind":"other","hidden":true,"clips":[]}])"},
                 {R"([{"id":"t","kind":{"text":null},"role":"overlay"}])",
                  R"([{"id":"t","kind":"text","role":"overlay","clips":[]}])"},
                 {R"([{"id":"t","kind":{"text":1}}])", "<none>"},
                 {R"([{"id":"t","kind":{}}])", "<none>"},
                 {R"([{"id":"t","kind":"text","hidden":null}])", "<none>"},
                 {R"([{"id":"t","kind":"text","clips":null}])", "<none>"},
                 {R"([{"id":"t","kind":"text"},{"id":"u"}])", "<none>"},
                 {R"([5])", "<none>"},
                 {R"({"id":"t"})", "<none>"},
                 {R"([{"id":"t","kind":"video","clips":[{"id":"a"}]}])",
                  R"([{"id":"t","kind":"video","clips":[{"id":"a","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":0,"speed":1}]}])"},
                 {R"([{"id":"t","kind":"video","clips":[{"id":"a","cornerRatio":0,"backdropDim":0.4,"vlGroup":"g","z":1}]}])",
                  R"([{"id":"t","kind":"video","clips":[{"id":"a","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":0,"speed":1,"backdropDim":0.4,"vlGroup":"g","z":1}]}])"},
                 {R"([{"id":"t","kind":"text","clips":[{"id":"a","text":{"content":"Hi"}}]}])",
                  R"([{"id":"t","kind":"text","clips":[{"id":"a","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":0,"speed":1,"text":{"content":"Hi","font":"sans-serif","sizeRatio":0.06,"color":"#ffffff","accentColor":"#8ea2ff","subtitleColor":"#a1a1aa","align":"left","position01":{"x":0.06,"y":0.8},"shadow":false}}]}])"},
                 {R"([{"id":"t","kind":"text","clips":[{"id":"a","text":["Hi","sub","heavy"],"link":[1200]}]}])",
                  R"([{"id":"t","kind":"text","clips":[{"id":"a","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":0,"speed":1,"link":{"sourceMs":1200},"text":{"content":"Hi","subtitle":"sub","font":"heavy","sizeRatio":0.06,"color":"#ffffff","accentColor":"#8ea2ff","subtitleColor":"#a1a1aa","align":"left","position01":{"x":0.06,"y":0.8},"shadow":false}}]}])"},
                 {R"([{"id":"t","kind":"text","clips":[{"id":"a","text":{"content":"Hi","bold":true},"link":{"sourceMs":5,"x":1}}]}])",
                  R"([{"id":"t","kind":"text","clips":[{"id":"a","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":0,"speed":1,"link":{"sourceMs":5},"text":{"content":"Hi","font":"sans-serif","sizeRatio":0.06,"color":"#ffffff","accentColor":"#8ea2ff","subtitleColor":"#a1a1aa","align":"left","position01":{"x":0.06,"y":0.8},"shadow":false}}]}])"},
                 {R"([{"id":"t","kind":"text","clips":[{"id":"a","text":[]}]}])", "<none>"},
                 {R"([{"id":"t","kind":"text","clips":[{"id":"a","text":{"content":"Hi","font":null}}]}])", "<none>"},
                 {R"([{"id":"t","kind":"text","clips":[{"id":"a","link":{}}]}])", "<none>"},
                 {R"([{"id":"t","kind":"text","clips":[5]}])", "<none>"},
             });
}

// This list keeps empty and absent apart: [] is written back as [], while null and unreadable
// texts leave no key. The unknown member note is dropped here, unlike in chapters, media and
// tracks.
TEST(ExtensionLists, AudioClipReadRules) {
  // Array elements are read by position. The five values up to sourceEndMs are required, so four
  // fail; there are ten places, ending with vlBoostDb, so eleven fail too. layer must be written
  // as an integer: 1.0 is refused.
  check_list("vlAudioClips",
             [](const Scene& from, Scene& to) { tracks::write_audio_clips(to, tracks::read_audio_clips(from)); },
             {
                 {R"([{"id":"a1","track":"microphone","outputStartMs":0,"sourceStartMs":1000,"sourceEndMs":4000,"note":"x"}])",
                  R"([{"id":"a1","track":"microphone","outputStartMs":0,"sourceStartMs":1000,"sourceEndMs":4000,"speed":1,"volume":1,"muted":false,"layer":0}])"},
                 {R"([{"id":"a","track":"microphone","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":1,"vlBoostDb":6}])",
                  R"([{"id":"a","track":"microphone","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":1,"speed":1,"volume":1,"muted":false,"layer":0,"vlBoostDb":6}])"},
                 {R"([{"id":"a","track":{"systemAudio":null},"outputStartMs":0,"sourceStartMs":0,"sourceEndMs":1,"vlBoostDb":null}])",
                  R"([{"id":"a","track":"systemAudio","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":1,"speed":1,"volume":1,"muted":false,"layer":0}])"},
                 {R"([["a1","systemAudio",0,0,1000]])",
                  R"([{"id":"a1","track":"systemAudio","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":1000,"speed":1,"volume":1,"muted":false,"layer":0}])"},
                 {R"([["a1","systemAudio",0,0]])", "<none>"},
                 {R"([["a","microphone",0,0,1,1,1,false,0,null,1]])", "<none>"},
                 {R"([{"id":"a","track":"microphone","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":1,"layer":1.0}])", "<none>"},
                 {R"([{"id":"a","track":"camera","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":1}])", "<none>"},
                 {R"([{"id":"a","track":"microphone","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":1,"speed":null}])", "<none>"},
                 {R"([{"id":"a","track":"microphone","outputStartMs":0,"sourceStartMs":0,"sourceEndMs":1,"muted":0}])", "<none>"},
                 {"null", "<none>"},
                 {"{}", "<none>"},
                 {R"("x")", "<none>"},
                 {"[]", "[]"},
             });
}

// fileName, volume and muted are left out when null or false, while the offset, layer and both
// fades are written with their defaults even when absent.
TEST(ExtensionLists, MusicClipReadRules) {
  // By position the first three values are id, outputStartMs and durationMs, and ["m1",0] fails
  // just like the object without durationMs.
  check_list("vlMusicClips",
             [](const Scene& from, Scene& to) { tracks::write_music_clips(to, tracks::read_music_clips(from)); },
             {
                 {R"([{"id":"m1","outputStartMs":0,"durationMs":10000,"fileName":null,"volume":null,"muted":false}])",
                  R"([{"id":"m1","outputStartMs":0,"durationMs":10000,"fileOffsetMs":0,"layer":0,"fadeInMs":1000,"fadeOutMs":1000}])"},
                 {R"([{"muted":true,"volume":0.5,"fileName":"a.mp3","id":"m1","outputStartMs":0,"durationMs":10}])",
                  R"([{"id":"m1","outputStartMs":0,"durationMs":10,"fileOffsetMs":0,"layer":0,"fadeInMs":1000,"fadeOutMs":1000,"fileName":"a.mp3","volume":0.5,"muted":true}])"},
                 {R"([["m1",0,10000]])",
                  R"([{"id":"m1","outputStartMs":0,"durationMs":10000,"fileOffsetMs":0,"layer":0,"fadeInMs":1000,"fadeOutMs":1000}])"},
                 {R"([["m1",0]])", "<none>"},
                 {R"([{"id":"m1","outputStartMs":0,"durationMs":1,"fadeInMs":null}])", "<none>"},
                 {R"([{"id":"m1","outputStartMs":0,"durationMs":1,"layer":2.0}])", "<none>"},
                 {R"([{"id":"m1","outputStartMs":0}])", "<none>"},
                 {"[]", "[]"},
             });
}

Track track_of(ItemTrackKind kind, std::optional<std::string> role = std::nullopt) {
  Track t;
  t.id = "t";
  t.kind = kind;
  t.role = std::move(role);
  return t;
}
Slice slice_of(double start, double end) {
  Slice s;
  s.source_start_ms = start;
  s.source_end_ms = end;
  return s;
}

// Kept keys vlX, a, b.
Scene scene_with_keys(std::string_view key) {
  Scene s;
  // The tested key goes first, so keeping it in place, removing it and appending it each give a
  // different order.
  s.extra.insert(std::string(key), vl_json::Value(vl_json::Array{}));
  s.extra.insert("a", vl_json::Value(1u));
  s.extra.insert("b", vl_json::Value(2u));
  return s;
}
std::string key_order(const Scene& s) {
  std::string keys;
  for (const vl_json::Member& m : s.extra) keys += m.key + " ";
  return keys;
}

// Replacing a list keeps its position. Removing it moves the last member into the gap: from
// vlTracks, a, b, the b takes the first place and a stays second.
TEST(ExtensionLists, WritersKeepTheKeyInPlaceOrRemoveItBySwap) {
  Scene s = scene_with_keys("vlTracks");
  tracks::write_tracks(s, {track_of(ItemTrackKind::Text)});
  EXPECT_EQ(key_order(s), "vlTracks a b ");
  tracks::write_tracks(s, {});
  EXPECT_EQ(key_order(s), "b a ");

  s = scene_with_keys("vlAudioClips");
  // An empty vector stores [] and keeps the key; std::nullopt removes it. Reading gives back the
  // same difference.
  tracks::write_audio_clips(s, std::vector<AudioClip>{});
  EXPECT_EQ(key_order(s), "vlAudioClips a b ");
  EXPECT_EQ(tracks::read_audio_clips(s), std::vector<AudioClip>{});
  tracks::write_audio_clips(s, std::nullopt);
  EXPECT_EQ(key_order(s), "b a ");
  EXPECT_EQ(tracks::read_audio_clips(s), std::nullopt);

  Chapter chapter;
  chapter.id = "c";
  chapter.title = "T";
  // The scene still holds b and a from the removal above, so the new key goes to the end.
  tracks::write_chapters(s, {chapter});
  EXPECT_EQ(key_order(s), "b a vlChapters ");
  tracks::write_media(s, {});
  tracks::write_music_clips(s, std::nullopt);
  EXPECT_EQ(key_order(s), "b a vlChapters ");
}

// The plain reader turns a broken list into an empty one, while the _for_edit reader returns the
// failure. An edit that started from the empty result and wrote it back would replace the stored
// data.
TEST(ExtensionLists, EditPathsLearnThatTheStoredListIsUnreadable) {
  const Scene broken_tracks = scene_holding("vlTracks", R"([{"id":"t","kind":"text"},{"id":"u"}])");
  EXPECT_TRUE(tracks::read_tracks(broken_tracks).empty());
  auto tracks_for_edit = tracks::read_tracks_for_edit(broken_tracks);
  ASSERT_FALSE(tracks_for_edit);
  EXPECT_EQ(tracks_for_edit.error().text(), "missing field `kind`");

  EXPECT_FALSE(tracks::read_chapters_for_edit(scene_holding("vlChapters", R"([{"id":"c"}])")));
  EXPECT_FALSE(tracks::read_media_for_edit(scene_holding("vlMedia", "{}")));
  EXPECT_FALSE(tracks::read_audio_clips_for_edit(scene_holding("vlAudioClips", R"([["a"]])")));
  EXPECT_FALSE(tracks::read_music_clips_for_edit(scene_holding("vlMusicClips", R"([{"id":1}])")));

  // No list, and a stored null, hold nothing that an edit could lose.
  auto absent = tracks::read_audio_clips_for_edit(Scene{});
  // Success and presence are separate here: the outer result says that reading did not fail, the
  // inner optional that there is no list.
  ASSERT_TRUE(absent);
  EXPECT_EQ(*absent, std::nullopt);
  auto null_list = tracks::read_chapters_for_edit(scene_holding("vlChapters", "null"));
  ASSERT_TRUE(null_list);
  EXPECT_TRUE(null_list->empty());
}

// Ranges come back scene by scene, neither sorted nor merged: 1000-3000 lies inside 0-5000 and is
// still listed, after 7000-9000.
TEST(ExtensionLists, UsedSourceRangesVisitSlicesThenAudioClipsOfEveryScene) {
  Scene first;
  first.slices = {slice_of(0, 5000), slice_of(7000, 9000)};
  AudioClip clip;
  clip.source_start_ms = 1000;
  clip.source_end_ms = 3000;
  tracks::write_audio_clips(first, std::vector<AudioClip>{clip});
  Scene second;
  second.slices = {slice_of(0, 2000)};
  using R = std::pair<double, double>;
  EXPECT_EQ(tracks::used_source_ranges({first, second}),
            (std::vector<R>{{0, 5000}, {7000, 9000}, {1000, 3000}, {0, 2000}}));
}

// A text track counts even without a role; a video track needs exactly "overlay", so a capital or
// a leading space rules it out.
TEST(ExtensionLists, LayerTracksAreTextAndExactOverlayVideo) {
  EXPECT_TRUE(tracks::is_layer_track(track_of(ItemTrackKind::Text)));
  EXPECT_TRUE(tracks::is_layer_track(track_of(ItemTrackKind::Video, "overlay")));
  EXPECT_FALSE(tracks::is_layer_track(track_of(ItemTrackKind::Video, "Overlay")));
  EXPECT_FALSE(tracks::is_layer_track(track_of(ItemTrackKind::Video, " overlay")));
  EXPECT_FALSE(tracks::is_layer_track(track_of(ItemTrackKind::Captions)));
}

TEST(ExtensionLists, NextGroupMemberMatchesTheExactText) {
  // Near matches surround the two hits: "G" differs in case, 1 is a number rather than text, and
  // clip d has no group.
  auto v = vl_json::parse(R"([{"id":"t1","kind":"text","clips":[{"id":"a","vlGroup":"g"},{"id":"b","vlGroup":"G"}]},)"
                       R"({"id":"t2","kind":"video","clips":[{"id":"c","vlGroup":1},{"id":"d"},{"id":"e","vlGroup":"g"}]}])");
  auto list = tracks::tracks_from_value(*v);
  ASSERT_TRUE(list);
  std::vector<std::string> ids;
  // The cursor holds the position between calls, so each call goes on after the last match and
  // crosses from the first track into the second; an empty result ends the loop.
  tracks::GroupCursor cursor;
  while (auto id = tracks::next_group_member(*list, "g", cursor)) ids.push_back(*id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "e"}));
}

}  // namespace
}  // namespace vl_project
