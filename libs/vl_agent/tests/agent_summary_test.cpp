// get_project's summary of the timeline and get_config's reading of the project document.

#include "vl_agent/project_document.h"
#include "vl_agent/project_summary.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_agent/tool_entry.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_project/audio_clips.h"
#include "vl_project/media.h"
#include "vl_project/music_clips.h"
#include "vl_project/tracks.h"

#include <gtest/gtest.h>

namespace summary_tests {

namespace pj = vl_json;
using vl_agent::testing::ProjectBuilder;
using vl_agent::tools::ToolContext;

// The project is taken by value and moved in, so a caller either gives up its own with std::move
// or passes a clone. The context's other members keep their defaults, and tests that need a
// transcript, snapshots or recorded tracks set them on the returned context.
ToolContext context_of(vl_project::Project project) {
  ToolContext c;
  c.project = std::move(project);
  return c;
}

// The summary as the model reads it, through the tool entry.
pj::Value summary(ToolContext& c) {
  // The arguments hold a member that get_project has no use for, so each summary test also checks
  // that stray input does not make the tool fail.
  auto r = vl_agent::tools::run_tool(c, "get_project", pj::Object{{"ignored", 1}});
  EXPECT_TRUE(r);
  EXPECT_EQ(r->summary, "Read the timeline");
  EXPECT_FALSE(r->project_changed);
  // The value is returned whole because `find` hands out pointers into it. A caller must keep the
  // result in a local, copy out of it, or finish with the pointer within the same expression.
  return *pj::parse(r->content);
}

// A member that is absent prints as "(missing)" and one that holds JSON null prints as "null", so
// a comparison tells the two apart.
std::string compact(const pj::Value* v) { return v ? pj::print_compact(*v) : "(missing)"; }
// Comparing a whole entry as text pins the order of its members and the way numbers are written
// (2.0, not 2) along with the values.
std::string entry(const pj::Value& s, std::string_view list, std::size_t i) {
  return compact(&s.find(list)->as_array().at(i));
}

// Start and end are in source time, the time of the recorded footage. The summary reports timeline
// time, so the two agree just as long as no slice before the zoom is cut, moved or sped up.
vl_project::Zoom zoom(std::string id, double start, double end, std::string_view type = "follow-click-groups") {
  vl_project::Zoom z;
  z.id = std::move(id);
  z.source_start_ms = start;
  z.source_end_ms = end;
  z.type = *pj::read_value<pj::KeptEnum<vl_project::ZoomType>>(pj::Value(type));
  return z;
}

// The source start keeps its default, so `length` serves directly as the source end. `pinned_at`
// is a moment of the footage: when it is set, the timeline position is worked out from it through
// the slices and `output_start` does not decide the start.
vl_project::Clip title(std::string id, double output_start, double length, std::optional<double> pinned_at = {}) {
  vl_project::Clip clip;
  clip.id = std::move(id);
  clip.output_start_ms = output_start;
  clip.source_end_ms = length;
  if (pinned_at) clip.link = vl_project::Link{*pinned_at};
  // Holding text is what makes a clip a title. A clip with media and no text is listed under
  // overlays instead, whichever lane it sits in.
  clip.text.emplace().content = "Hi";
  return clip;
}

// Kind and role together decide whether the track counts as a lane in the summary: text tracks do,
// and video tracks do when their role is exactly "overlay".
vl_project::Track track(std::string id, vl_project::ItemTrackKind kind, std::optional<std::string> role,
                        std::vector<vl_project::Clip> clips) {
  vl_project::Track t;
  t.id = std::move(id);
  t.kind = kind;
  t.role = std::move(role);
  t.clips = std::move(clips);
  return t;
}

// With no slices the timeline is empty, so nothing tied to the footage has a place on it. Such
// items are still listed, with null times, so that the reader can see that they exist.
TEST(AgentSummary, ASceneWithoutSlices) {
  vl_project::Project p = ProjectBuilder().build();
  p.name = "Demo";
  p.scenes[0].zooms.push_back(zoom("z", 0, 1000));
  // The pinned title has no footage to land on and is reported as hidden by a cut. The free one
  // has its own timeline position and keeps it even though the video is 0 ms long: 1500 + 1000 =
  // 2500.
  vl_project::tracks::write_tracks(p.scenes[0], {track("t", vl_project::ItemTrackKind::Text, {},
                                                       {title("pinned", 0, 1000, 0.0), title("free", 1500, 1000)})});
  ToolContext c = context_of(std::move(p));
  const pj::Value s = summary(c);
  EXPECT_EQ(compact(s.find("name")), R"("Demo")");
  EXPECT_EQ(compact(s.find("durationMs")), "0.0");
  EXPECT_EQ(compact(s.find("clips")), "[]");
  EXPECT_EQ(entry(s, "zooms", 0),
            R"({"id":"z","startMs":null,"endMs":null,"level":2.0,"followsCursor":true,"target":null,"disabled":false})");
  EXPECT_EQ(entry(s, "titles", 0),
            R"({"id":"pinned","lane":0,"startMs":null,"endMs":null,"pinned":true,"hiddenBecauseCut":true,)"
            R"("laneHidden":false,"animIn":null,"animOut":null,"content":"Hi","subtitle":"","font":"sans-serif",)"
            R"("sizeRatio":0.06,"align":"left","position":{"x":0.06,"y":0.8}})");
  EXPECT_EQ(compact(s.find("titles")->as_array().at(1).find("startMs")), "1500.0");
  EXPECT_EQ(compact(s.find("titles")->as_array().at(1).find("endMs")), "2500.0");
  // The member names are joined in their stored order, so a renamed, added, dropped or moved
  // member fails here. It also shows that empty lists stay in the summary rather than being left
  // out.
  std::string keys;
  for (const pj::Member& m : s.as_object()) keys += m.key + ",";
  EXPECT_EQ(keys, "name,durationMs,clips,titles,overlays,zooms,masks,cameraLayouts,audio,hasTranscript,"
                  "hasClicksForAutoZoom,answersToUndo,");
  EXPECT_EQ(compact(s.find("answersToUndo")), "0");
}

// A slice's third number is its time scale, the inverse of speed. "fast" takes 10000 * 0.5 = 5000
// ms at speed 1 / 0.5 = 2, and "slow" takes 1000 * 3 = 3000 ms, which puts it at 5000..8000.
TEST(AgentSummary, ClipsAtTheirSpeedsAndTitleCards) {
  vl_project::Project p = ProjectBuilder().slice("fast", 0, 10000, 0.5).slice("slow", 10000, 11000, 3).build();
  vl_project::Slice card;
  card.id = "card";
  // The card's source range is left empty, so its length on the timeline comes from this duration
  // and not from footage. The two cards therefore fill 8000..10000 and 10000..12000.
  card.card.emplace().duration_ms = 2000;
  card.transition = vl_project::Transition{*pj::read_value<pj::KeptEnum<vl_project::TransitionKind>>(pj::Value("blur")), 300};
  // The same card goes in twice with the same id. That does no harm here because the summary's
  // clip entries carry an index and no id.
  p.scenes[0].slices.push_back(card);
  p.scenes[0].slices.push_back(card);
  // This changes the second copy alone. The first keeps no background and shows null, which still
  // differs from a clip that is no title card, where `titleCard` itself is null.
  p.scenes[0].slices.back().card->background = "#112233";
  ToolContext c = context_of(std::move(p));
  const pj::Value s = summary(c);
  EXPECT_EQ(entry(s, "clips", 0),
            R"({"index":0,"startMs":0.0,"endMs":5000.0,"sourceStartMs":0.0,"sourceEndMs":10000.0,"speed":2.0,)"
            R"("transition":null,"titleCard":null})");
  // 1 / 3 is 0.333..., reported to one decimal. The reported speed is thus a rounded figure and
  // cannot be turned back into the exact time scale.
  EXPECT_EQ(compact(s.find("clips")->as_array().at(1).find("speed")), "0.3");
  EXPECT_EQ(entry(s, "clips", 2),
            R"({"index":2,"startMs":8000.0,"endMs":10000.0,"sourceStartMs":0.0,"sourceEndMs":0.0,"speed":1.0,)"
            R"("transition":{"kind":"blur","durationMs":300.0},"titleCard":{"background":null}})");
  EXPECT_EQ(compact(s.find("clips")->as_array().at(3).find("titleCard")), R"({"background":"#112233"})");
  EXPECT_EQ(compact(s.find("durationMs")), "12000.0");
}

// Source 5000..7000 is cut out. "a" fills 0..5000 of the timeline and "b" follows from 5000, so a
// source time t inside "b" appears at t - 2000.
TEST(AgentSummary, SceneItemsAcrossCuts) {
  vl_project::Project p = ProjectBuilder().slice("a", 0, 5000).slice("b", 7000, 20000).build();
  vl_project::Scene& scene = p.scenes[0];
  // This zoom starts in "a" and ends in "b". Its start stays 4000 and its end becomes 9000 - 2000
  // = 7000, so it is reported as one stretch that closes over the cut.
  scene.zooms.push_back(zoom("across", 4000, 9000));
  // Both ends lie in the removed footage, so the times are null while the target and the disabled
  // flag are still reported.
  scene.zooms.push_back(zoom("inside", 5500, 6500, "manual"));
  scene.zooms.back().manual_target_point = vl_project::Point{0.25, 0.5};
  scene.zooms.back().is_disabled = true;
  // A target is reported when the zoom is manual and has a point. This one is manual without a
  // point, and the next has a point but follows the cursor, so both give null.
  scene.zooms.push_back(zoom("aimless", 0, 1000, "manual"));
  scene.zooms.push_back(zoom("follows", 0, 1000));
  scene.zooms.back().manual_target_point = vl_project::Point{0.25, 0.5};
  // The reported kind is coarser than the stored type: "sensitive-data" and "blur" both come out
  // as "blur", and "highlight" keeps its name.
  for (const char* type : {"highlight", "sensitive-data", "blur"}) {
    vl_project::Mask m;
    m.id = type;
    m.type = type;
    m.source_start_ms = 1000;
    m.source_end_ms = 2000;
    scene.masks.push_back(m);
  }
  vl_project::Layout layout;
  layout.id = "cam";
  layout.type = "split-screen";
  // 8000..9000 lies in "b", so the layout is expected at 6000..7000 of the timeline.
  layout.source_start_ms = 8000;
  layout.source_end_ms = 9000;
  scene.layouts.push_back(layout);
  ToolContext c = context_of(std::move(p));
  const pj::Value s = summary(c);
  EXPECT_EQ(entry(s, "zooms", 0),
            R"({"id":"across","startMs":4000.0,"endMs":7000.0,"level":2.0,"followsCursor":true,"target":null,"disabled":false})");
  EXPECT_EQ(entry(s, "zooms", 1), R"({"id":"inside","startMs":null,"endMs":null,"level":2.0,"followsCursor":false,)"
                                  R"("target":{"x":0.25,"y":0.5},"disabled":true})");
  EXPECT_EQ(compact(s.find("zooms")->as_array().at(2).find("target")), "null");
  EXPECT_EQ(compact(s.find("zooms")->as_array().at(3).find("target")), "null");
  EXPECT_EQ(entry(s, "masks", 0), R"({"id":"highlight","startMs":1000.0,"endMs":2000.0,"kind":"highlight","disabled":false})");
  EXPECT_EQ(compact(s.find("masks")->as_array().at(1).find("kind")), R"("blur")");
  EXPECT_EQ(compact(s.find("masks")->as_array().at(2).find("kind")), R"("blur")");
  EXPECT_EQ(entry(s, "cameraLayouts", 0),
            R"({"id":"cam","startMs":6000.0,"endMs":7000.0,"type":"split-screen","disabled":false})");
}

TEST(AgentSummary, LayerLanesTitlesAndOverlays) {
  vl_project::Project p = ProjectBuilder().slice("a", 0, 5000).build();
  using K = vl_project::ItemTrackKind;
  // Slices are half-open here: the footage runs over 0..5000 and the moment 5000 itself is no
  // longer part of it, so a title pinned there counts as cut away.
  vl_project::Clip at_end = title("at-end", 0, 1000, 5000.0);
  vl_project::Clip stopped = title("stopped", 100, 3000);
  // A speed of 0 would give an endless title. It is held to a slowest speed instead, which
  // stretches 3000 ms a hundredfold to 300000 and, from a start of 100, ends at 300100.
  stopped.speed = 0;
  pj::object_insert(stopped.extra, "vlGroup", pj::Value(""));
  vl_project::Clip numbered = title("numbered", 0, 1000, 1000.0);
  // A group has to be text. For the number 3 the `group` member is left out altogether, not
  // written as null, which is why the check further down compares `find` with nullptr.
  pj::object_insert(numbered.extra, "vlGroup", pj::Value(3));
  numbered.anim_in.emplace().kind = "fade";
  // This one holds text but is placed on a video overlay lane below. It must come out among the
  // titles, with the number of that lane.
  vl_project::Clip grouped = title("grouped", 0, 1000);
  pj::object_insert(grouped.extra, "vlGroup", pj::Value("g1"));
  vl_project::Clip intro;
  intro.id = "intro";
  intro.media = "m1";
  intro.placement = "pip-tl";
  intro.source_end_ms = 2000;
  vl_project::Clip logo = intro;
  logo.id = "logo";
  logo.media = "m2";
  logo.placement.reset();
  // The media id matches no stored item. The overlay is still listed, with null for file and kind,
  // so a broken reference stays visible in the summary.
  vl_project::Clip lost = intro;
  lost.id = "lost";
  lost.media = "nope";
  // Lanes are numbered over the tracks that qualify, empty ones included: "words" is 0, "empty" is
  // 1 and "pictures" is 2. The role is compared with case, so "Overlay" does not qualify, and
  // neither does a video track without a role or an audio track.
  std::vector<vl_project::Track> tracks = {
      track("shouting", K::Video, "Overlay", {intro}),  // not a lane
      track("words", K::Text, {}, {at_end, stopped, numbered}),
      track("plain-video", K::Video, {}, {intro}),  // not a lane
      track("empty", K::Video, "overlay", {}),
      track("pictures", K::Video, "overlay", {intro, logo, lost, grouped}),
      track("sound", K::Audio, {}, {intro}),
  };
  // Index 4 is "pictures". Hiding a lane sets `laneHidden` on its entries but does not take them
  // out of the summary.
  tracks[4].hidden = true;
  vl_project::tracks::write_tracks(p.scenes[0], tracks);
  vl_project::MediaItem video;
  video.id = "m1";
  // The summary shows the last part of the path, "intro.mp4", without the folder.
  video.path = "media/intro.mp4";
  vl_project::MediaItem image;
  image.id = "m2";
  image.path = "logo.png";
  image.kind = vl_project::MediaKind::Image;
  vl_project::tracks::write_media(p.scenes[0], {video, image});
  ToolContext c = context_of(std::move(p));
  const pj::Value s = summary(c);
  const pj::Array& titles = s.find("titles")->as_array();
  ASSERT_EQ(titles.size(), 4u);
  EXPECT_EQ(compact(titles[0].find("hiddenBecauseCut")), "true");  // the end of the last slice is not on it
  EXPECT_EQ(compact(titles[1].find("endMs")), "300100.0");          // 3000 ms at the slowest speed
  EXPECT_EQ(titles[1].find("group"), nullptr);
  EXPECT_EQ(titles[2].find("group"), nullptr);
  EXPECT_EQ(compact(titles[2].find("animIn")), R"("fade")");
  EXPECT_EQ(compact(titles[2].find("startMs")), "1000.0");
  EXPECT_EQ(compact(titles[3].find("lane")), "2");
  EXPECT_EQ(compact(titles[3].find("group")), R"("g1")");
  EXPECT_EQ(entry(s, "overlays", 0),
            R"({"id":"intro","lane":2,"startMs":0.0,"endMs":2000.0,"pinned":false,"hiddenBecauseCut":false,)"
            R"("laneHidden":true,"animIn":null,"animOut":null,"file":"intro.mp4","kind":"video","placement":"pip-tl",)"
            R"("backdropBlur":0.0,"backdropDim":0.0})");
  EXPECT_EQ(compact(s.find("overlays")->as_array().at(1).find("file")), R"("logo.png")");
  EXPECT_EQ(compact(s.find("overlays")->as_array().at(1).find("kind")), R"("image")");
  EXPECT_EQ(compact(s.find("overlays")->as_array().at(1).find("placement")), "null");
  EXPECT_EQ(compact(s.find("overlays")->as_array().at(2).find("file")), "null");
  EXPECT_EQ(compact(s.find("overlays")->as_array().at(2).find("kind")), "null");
  // "intro" sits on four tracks but is counted once, from the one that is a lane. Together with
  // "logo" and "lost" that makes three, as "grouped" went to the titles.
  EXPECT_EQ(s.find("overlays")->as_array().size(), 3u);
}

// These three facts come from the context of the turn and not from the project document: the
// transcript words, the zoom candidates and the number of snapshots kept for undoing answers.
TEST(AgentSummary, TheTurnsFacts) {
  ToolContext c = context_of(ProjectBuilder().slice("a", 0, 5000).build());
  c.transcript_words.emplace_back().text = "hello";
  c.auto_zoom_candidates.push_back(zoom("auto", 0, 100));
  c.answer_snapshots.push_back(c.project.clone());
  c.answer_snapshots.push_back(c.project.clone());
  const pj::Value s = summary(c);
  EXPECT_EQ(compact(s.find("hasTranscript")), "true");
  EXPECT_EQ(compact(s.find("hasClicksForAutoZoom")), "true");
  EXPECT_EQ(compact(s.find("answersToUndo")), "2");
}

// Voice-overs are placed in source time. "cut-away" starts at 6000, inside the removed 5000..8000,
// and is left out of the list, unlike zooms and titles, which stay with null times.
TEST(AgentSummary, AudioOfTheProject) {
  vl_project::Project p = ProjectBuilder()
                              .slice("a", 0, 5000)
                              .slice("b", 8000, 20000)
                              .voice_over("mic", 1000, 2000)
                              .voice_over("read", 12.35, 1000)
                              .voice_over("cut-away", 6000, 1000)
                              .build();
  vl_project::VoiceOver& read = p.scenes[0].voice_overs[1];
  // A voice-over with this kind of source gains `aiVoice` and `text`. One without a source has
  // neither member. The list is ordered by start, so "read" comes before "mic" although it is
  // stored after it.
  read.source = *pj::parse(R"({"type":"kokoro","voiceId":"af_heart","text":"Hello there"})");
  ToolContext c = context_of(p.clone());
  c.recorded_tracks = {vl_project::AudioClipTrack::SystemAudio, vl_project::AudioClipTrack::Microphone};
  // `summary` returns a temporary, so the audio part is copied out here. A pointer kept past this
  // statement would dangle.
  pj::Value audio = *summary(c).find("audio");
  EXPECT_EQ(compact(audio.find("recordedTracks")), R"(["systemAudio","microphone"])");
  EXPECT_EQ(compact(audio.find("detached")), "false");
  EXPECT_EQ(compact(audio.find("audioClips")), "[]");
  EXPECT_EQ(compact(audio.find("music")), R"({"track":null,"volume":0.05,"muted":false,"parts":[]})");
  EXPECT_EQ(compact(audio.find("voiceOvers")),
            R"([{"id":"read","startMs":12.4,"endMs":1012.4,"volume":1.0,"boostDb":0.0,"disabled":false,)"
            R"("aiVoice":"af_heart","text":"Hello there"},)"
            R"({"id":"mic","startMs":1000.0,"endMs":3000.0,"volume":1.0,"boostDb":0.0,"disabled":false}])");

  // Detached audio and background music without stored parts.
  vl_project::AudioClip clip;
  clip.id = "c1";
  clip.track = vl_project::AudioClipTrack::SystemAudio;
  clip.output_start_ms = 200;
  clip.source_start_ms = 100;
  clip.source_end_ms = 400;
  // For an audio clip this is a true speed, not a time scale as on a slice: (400 - 100) / 2 = 150
  // ms, which from 200 ends at 350.
  clip.speed = 2;
  vl_project::tracks::write_audio_clips(c.project.scenes[0], std::vector{clip});
  // With a background file and no stored parts, the summary shows one implied part named "music"
  // over the whole timeline: 5000 + 12000 = 17000 ms.
  c.project.config.audio.background_audio_file_name = "song.mp3";
  audio = *summary(c).find("audio");
  EXPECT_EQ(compact(audio.find("detached")), "true");
  EXPECT_EQ(compact(audio.find("audioClips")),
            R"([{"id":"c1","track":"systemAudio","startMs":200.0,"endMs":350.0,"volume":1.0,"muted":false,"speed":2.0,"boostDb":null}])");
  EXPECT_EQ(compact(audio.find("music")),
            R"({"track":"song.mp3","volume":0.05,"muted":false,"parts":[{"id":"music","startMs":0.0,"endMs":17000.0,)"
            R"("track":null,"volume":null,"muted":false,"fadeInMs":1000.0,"fadeOutMs":1000.0}]})");

  // An empty stored list of parts, and stored parts without background music.
  vl_project::tracks::write_music_clips(c.project.scenes[0], std::vector<vl_project::MusicClip>{});
  EXPECT_EQ(compact(summary(c).find("audio")->find("music")->find("parts")), "[]");
  vl_project::MusicClip part;
  part.id = "m";
  part.duration_ms = 10;
  vl_project::tracks::write_music_clips(c.project.scenes[0], std::vector{part});
  // Without a background file a stored part is not reported either, so `parts` is empty although
  // the list holds one.
  c.project.config.audio.background_audio_file_name.reset();
  EXPECT_EQ(compact(summary(c).find("audio")->find("music")->find("parts")), "[]");
  // Being detached depends on the list being stored, not on what it holds: with every clip gone
  // the audio still counts as detached.
  vl_project::tracks::write_audio_clips(c.project.scenes[0], std::vector<vl_project::AudioClip>{});
  EXPECT_EQ(compact(summary(c).find("audio")->find("detached")), "true");
}

// Halves go away from zero on both sides, so -0.05 gives -0.1. The double nearest to 12.35 lies
// slightly below it, yet 12.4 is expected. JSON has no NaN, so that becomes null.
TEST(AgentSummary, RoundingToATenth) {
  EXPECT_EQ(pj::print_compact(vl_agent::tools::rounded_ms(12.34)), "12.3");
  EXPECT_EQ(pj::print_compact(vl_agent::tools::rounded_ms(12.35)), "12.4");
  EXPECT_EQ(pj::print_compact(vl_agent::tools::rounded_ms(0.05)), "0.1");
  EXPECT_EQ(pj::print_compact(vl_agent::tools::rounded_ms(-0.05)), "-0.1");
  EXPECT_EQ(pj::print_compact(vl_agent::tools::rounded_ms(1234.56)), "1234.6");
  EXPECT_EQ(pj::print_compact(vl_agent::tools::rounded_ms(std::nan(""))), "null");
}

TEST(AgentSummary, GetConfigReadsThePointer) {
  vl_project::Project p = ProjectBuilder().slice("s0", 0, 1000).build();
  p.name = "Demo";
  ToolContext c = context_of(std::move(p));
  // The expected texts are cut from the project's own document, so the cases test how a path is
  // followed and do not break when a default setting changes.
  const pj::Value document = vl_agent::json::project_to_value(c.project);
  const std::string config = pj::print_compact(*document.find("config"));
  const std::string slice = pj::print_compact(document.find("scenes")->as_array()[0].find("slices")->as_array()[0]);
  struct Case {
    const char* input;
    std::string content;  // or the error
    const char* summary;  // empty: an error
  };
  // Input that is no object, or has no text as `path`, falls back to /config. A path that is text
  // must resolve exactly: it needs its leading slash, and an index is plain digits without a sign
  // or extra zeros. "-" stands for the place after the last element and so has nothing to read.
  const Case cases[] = {
      {"null", config, "Read settings /config"},
      {"{}", config, "Read settings /config"},
      {R"({"path":5})", config, "Read settings /config"},
      {R"({"path":null})", config, "Read settings /config"},
      {R"({"path":""})", pj::print_compact(document), "Read settings "},
      {R"({"path":"/name"})", R"("Demo")", "Read settings /name"},
      {R"({"path":"/scenes/0/slices/0"})", slice, "Read settings /scenes/0/slices/0"},
      {R"({"path":"/config/cursor"})", pj::print_compact(*document.find("config")->find("cursor")), "Read settings /config/cursor"},
      {R"({"path":"config"})", "nothing at config", ""},
      {R"({"path":"/config/nope"})", "nothing at /config/nope", ""},
      {R"({"path":"/scenes/1"})", "nothing at /scenes/1", ""},
      {R"({"path":"/scenes/00"})", "nothing at /scenes/00", ""},
      {R"({"path":"/scenes/+0"})", "nothing at /scenes/+0", ""},
      {R"({"path":"/scenes/-"})", "nothing at /scenes/-", ""},
      {R"({"path":"/name/x"})", "nothing at /name/x", ""},
      {R"({"path":"/config/"})", "nothing at /config/", ""},
  };
  for (const Case& k : cases) {
    auto r = vl_agent::tools::run_tool(c, "get_config", *pj::parse(k.input));
    if (!*k.summary) {
      // The fatal check ends the test before `error()` is called on a result that holds a value.
      ASSERT_FALSE(r) << k.input;
      EXPECT_EQ(r.error(), k.content) << k.input;
      continue;
    }
    ASSERT_TRUE(r) << k.input << ": " << r.error();
    EXPECT_EQ(r->content, k.content) << k.input;
    EXPECT_EQ(r->summary, k.summary) << k.input;
    EXPECT_FALSE(r->project_changed);
  }
}

TEST(AgentSummary, GetConfigShowsTheTurnsEdits) {
  ToolContext c = context_of(ProjectBuilder().slice("s0", 0, 1000).build());
  c.project.version = "4.0.0";
  // In a JSON pointer "~1" stands for a slash and "~0" for a tilde, so the member added is named
  // "a/b~c".
  ASSERT_TRUE(vl_agent::tools::run_tool(
      c, "patch_project", *pj::parse(R"({"ops":[{"op":"add","path":"/data/a~1b~0c","value":[true]}]})")));
  auto r = vl_agent::tools::run_tool(c, "get_config", *pj::parse(R"({"path":"/data/a~1b~0c/0"})"));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->content, "true");
  // Looking the member up by its plain name shows that the escapes were really decoded. If both
  // tools left them undecoded in the same way, the read above would still succeed.
  EXPECT_TRUE(pj::object_get(c.project.data, "a/b~c"));
}

}  // namespace summary_tests
