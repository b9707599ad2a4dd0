/*
 * Follows captions from transcript files to a drawn layer. A package on disk supplies microphone
 * and voice-over transcripts, whose words are moved onto the recording clock and grouped into
 * pages. Each frame then turns the state and the caption settings into a drawing request with a
 * key, and the layer step reuses the texture as long as the picture is the same. The later tests
 * skip the files and start from a sentence of six evenly spaced words.
 */
#include "vl_session/captions.h"

#include <gtest/gtest.h>

#include "package_fixture.h"
#include "vl_project/transcript_files.h"

namespace vl_session::captions {
namespace {

using vl_engine::captions::CaptionWord;
using vl_project::TranscriptItem;

vl_recording::RecorderSession session_at(double process_start) {
  vl_recording::RecorderSession s;
  s.process_time_start_ms = process_start;
  return s;
}

// The start is on the recording clock while the offset counts into the sound file; the difference
// between the two moves the file's words into place.
vl_project::VoiceOver voice_over(const char* id, const char* file, double source_start, double length,
                                 double file_offset) {
  vl_project::VoiceOver v;
  v.id = id;
  v.file_name = file;
  v.source_start_ms = source_start;
  v.voiceover_duration_ms = length;
  v.file_offset_ms = file_offset;
  return v;
}

std::vector<TranscriptItem> items(std::vector<std::tuple<double, double, const char*>> words) {
  std::vector<TranscriptItem> out;
  // The index is the size of the list before the push, so the words are numbered from 0.
  for (auto& [start, end, text] : words) out.push_back({std::uint32_t(out.size()), start, end, text, {}, {}});
  return out;
}

// The screen session starts at process time 1000; the recording plays 0..3000 then 5000..8000
// (3000..5000 is cut). Microphone session 0 starts with the screen, session 1 has no transcript,
// session 2 starts 4 s later and session 3's transcript is broken. A voice-over at recording
// time 5500 plays 2 s of its file from 2 s in; a disabled and a silent one play the same file.
SessionPackage fixture() {
  SessionPackage p;
  p.folder = testing::scratch_dir("captions") / "p.vorelle";
  p.project = testing::basic_project();
  auto& scene = p.project.scenes.front();
  scene.slices.resize(2);
  scene.slices[0].source_end_ms = 3000;
  scene.slices[1].id = "s1";
  scene.slices[1].source_start_ms = 5000;
  scene.slices[1].source_end_ms = 8000;
  scene.voice_overs = {voice_over("v", "take.wav", 5500, 2000, 2000)};
  auto disabled = voice_over("off", "other.wav", 5500, 2000, 0);
  disabled.is_disabled = true;
  auto silent = voice_over("mute", "other.wav", 5500, 2000, 0);
  silent.volume = 0;
  scene.voice_overs.push_back(disabled);
  scene.voice_overs.push_back(silent);

  vl_recording::RecorderEntry mic;
  mic.type = "microphone";
  // A session's words move by its start less the screen's 1000: by 0, 2000, 4000 and 8000 ms.
  mic.sessions = {session_at(1000), session_at(3000), session_at(5000), session_at(9000)};
  p.recording.emplace();
  p.recording->recorders = {mic};

  const vl_project::Generator whisper{"whisper", "base", {}, {}, {}};
  // The padded word must come out trimmed, and the blank one must not come out at all.
  auto spoken = items({{100, 300, " Hello "}, {400, 600, "world."}, {700, 700, "  "}});
  // Added after a word that starts later, and of the kind that is shown only when sound labels are
  // switched on.
  spoken.push_back({3, 650, 690, "[music]", "sound-label", {}});
  // Only EXPECT can be used here: the fatal ASSERT macros return without a value, which a function
  // that returns a package does not allow.
  EXPECT_TRUE(vl_project::write_transcript_file(p.folder, vl_project::new_microphone_transcript(0, whisper, spoken)));
  EXPECT_TRUE(vl_project::write_transcript_file(
      p.folder, vl_project::new_microphone_transcript(2, whisper, items({{0, 200, "again"}}))));
  // A transcript that cannot be parsed must cost only its own words and leave the other sessions
  // alone.
  testing::write_text(vl_project::microphone_transcript_path(p.folder, 3), "{broken");
  // The voice-over plays 2000 to 4000 of its file, so the first word ends too early and the last
  // starts too late. The middle one lands at 2100 - 2000 + 5500 = 5600.
  EXPECT_TRUE(vl_project::write_transcript_file(
      p.folder, vl_project::new_voice_over_transcript(
                    "take.wav", whisper, items({{1000, 1500, "skipped"}, {2100, 2400, "kept"}, {4100, 4200, "late"}}))));
  EXPECT_TRUE(vl_project::write_transcript_file(
      p.folder, vl_project::new_voice_over_transcript("other.wav", whisper, items({{0, 100, "muted"}}))));
  return p;
}

TEST(Captions, WordsOfMicrophoneSessionsAndVoiceOversOnTheRecordingClock) {
  SessionPackage p = fixture();
  const auto segments = vl_engine::timeline::build_segments(p.project.scenes.front().slices);
  CaptionsState state = transcript_for_microphone(p, 1000, segments);
  // "again" starts at 0 in a session that began 4000 ms after the screen. It is kept although 3000
  // to 5000 is cut, because microphone words stay on the recording clock and are not filtered by
  // the slices.
  const std::vector<CaptionWord> want = {
      {"Hello", 100, 300}, {"world.", 400, 600}, {"again", 4000, 4200}, {"kept", 5600, 5900}};
  EXPECT_EQ(state.words, want);
  EXPECT_FALSE(state.highlight);
  ASSERT_EQ(state.pages.size(), 3u);  // a sentence ends after "world."
  EXPECT_EQ(state.pages[0].words.size(), 2u);

  p.project.config.captions.show_sound_labels = true;
  p.project.config.captions.vl_style = "highlight";
  // Both settings are read while the state is built, so it has to be built again to pick them up.
  state = transcript_for_microphone(p, 1000, segments);
  EXPECT_TRUE(state.highlight);
  // The label takes its place by time, between "world." at 400 and "again" at 4000.
  EXPECT_EQ(state.words[2], (CaptionWord{"[music]", 650, 690}));
  // Without segments no voice-over word can be placed; without recording metadata no
  // microphone words are looked for.
  EXPECT_EQ(transcript_for_microphone(p, 1000, {}).words.size(), 4u);
  // This removes the microphone sessions but not the voice-overs, which belong to the project.
  p.recording.reset();
  EXPECT_EQ(transcript_for_microphone(p, 1000, segments).words, (std::vector<CaptionWord>{{"kept", 5600, 5900}}));
}

// Six words 200 ms apart, grouped for the box style.
CaptionsState sentence() {
  CaptionsState state;
  for (const char* w : {"one", "two", "three", "four", "five", "six"}) {
    // Each word lasts 150 ms and is followed by a pause of 50, so "two" runs from 200 to 350.
    const double start = 200.0 * state.words.size();
    state.words.push_back({w, start, start + 150});
  }
  // Forced, because the words are new while the style is the one a fresh state already has.
  regroup(state, false, true);
  return state;
}

TEST(Captions, ChangingTheStyleRegroupsAtTheNextFrame) {
  CaptionsState state = sentence();
  // The letters come to 22 and the five spaces between the words bring the line to 27.
  ASSERT_EQ(state.pages.size(), 1u);  // 27 characters fit the box style's 42
  vl_project::CaptionsConfig config;
  config.vl_style = "highlight";
  // Drawing is what notices the new style: it regroups the state before it builds the request.
  ASSERT_TRUE(caption_draw(state, config, 300, 1280, 720));
  EXPECT_TRUE(state.highlight);
  ASSERT_EQ(state.pages.size(), 2u);  // four words a page
  EXPECT_EQ(state.pages[1].words.front().text, "five");
  // Without force and without a change of style nothing is grouped again.
  state.pages.clear();
  EXPECT_TRUE(regroup(state, true, false));
  EXPECT_TRUE(state.pages.empty());
  regroup(state, true, true);
  // A style other than "highlight" brings back the box grouping, with all six words on one page.
  config.vl_style = "boxed";
  caption_draw(state, config, 300, 1280, 720);
  EXPECT_EQ(state.pages.size(), 1u);
}

TEST(Captions, RequestFollowsStyleAndMotion) {
  CaptionsState state = sentence();
  vl_project::CaptionsConfig config;
  config.background_color = "#204060";
  config.words_reveal = "word-by-word";
  config.line_growth = "centered";
  config.font = "monospace";

  auto box = caption_draw(state, config, 300, 1000, 500);  // "two" is being spoken
  ASSERT_TRUE(box);
  const auto& r = box->request;
  ASSERT_EQ(r.words.size(), 6u);
  EXPECT_TRUE(r.words[1].visible);
  EXPECT_FALSE(r.words[2].visible);  // centered growth: words to come take no space
  EXPECT_FALSE(r.words[1].active);   // the box style marks no word
  EXPECT_FLOAT_EQ(r.box_opacity, 0.78f);
  // The third pair of hex digits, scaled from 0 to 255 down to 0 to 1.
  EXPECT_FLOAT_EQ(r.box_color[2], 0x60 / 255.0f);
  EXPECT_FALSE(r.shadow);
  EXPECT_FALSE(r.grow);
  EXPECT_EQ(r.font, vl_render::text::FontKind::Mono);
  // The size is a share of the frame's height, 0.05 * 500 = 25, while the greatest width is nine
  // tenths of the frame's width.
  EXPECT_FLOAT_EQ(r.size, 0.05f * 500);
  EXPECT_FLOAT_EQ(r.max_width, 900);

  config.vl_style = "highlight";
  // Anchored at the left, the line reserves room for words to come, so "three" already counts as
  // visible.
  config.line_growth = "left-anchored";
  // A colour that cannot be read falls back to opaque white and does not stop the caption.
  config.color = "not a colour";
  auto hl = caption_draw(state, config, 300, 1000, 500);
  ASSERT_TRUE(hl);
  EXPECT_TRUE(hl->request.words[1].active);
  EXPECT_TRUE(hl->request.words[2].visible);
  EXPECT_TRUE(hl->request.grow);
  EXPECT_TRUE(hl->request.shadow);
  EXPECT_FLOAT_EQ(hl->request.box_opacity, 0);
  EXPECT_EQ(hl->request.text_color, (vl_render::text::Rgba{1, 1, 1, 1}));
  EXPECT_FLOAT_EQ(hl->request.highlight_color[0], 0xfa / 255.0f);  // the default highlight
  EXPECT_NE(hl->key, box->key);

  // The key stays while the picture stays, and follows the size setting.
  EXPECT_EQ(caption_draw(state, config, 301, 1000, 500)->key, hl->key);
  // At 401 "three" is being spoken, so another word is marked and the picture needs a new key.
  EXPECT_NE(caption_draw(state, config, 401, 1000, 500)->key, hl->key);
  config.size_ratio = 0.08;
  EXPECT_NE(caption_draw(state, config, 300, 1000, 500)->key, hl->key);

  // The last word ends at 1000 + 150 = 1150, long before this time.
  EXPECT_FALSE(caption_draw(state, config, 5000, 1000, 500));  // after the page
  config.enable_transcript = false;
  EXPECT_FALSE(caption_draw(state, config, 300, 1000, 500));
}

TEST(Captions, PlacementInsideTheMargins) {
  // The margin is 32.4, taken from the height and used on all sides. Centred at the bottom, the
  // caption lands at x = 32.4 + (1280 - 64.8 - 400) / 2 = 440 and y = 720 - 32.4 - 60 = 627.6,
  // rounded to 628.
  const double m = 0.045 * 720;
  EXPECT_EQ(caption_rect({0.5, 1}, 400, 60, 1280, 720),
            (vl_render::FrameRect{std::round(m + (1280 - 2 * m - 400) / 2), std::round(720 - m - 60), 400, 60}));
  EXPECT_EQ(caption_rect({0, 0}, 400, 60, 1280, 720), (vl_render::FrameRect{std::round(m), std::round(m), 400, 60}));
  // Only 1280 - 64.8 = 1215.2 is free, so a width of 1270 leaves negative room, and multiplying by
  // the position would push the caption past the margin.
  EXPECT_EQ(caption_rect({2, -1}, 1270, 60, 1280, 720).x, std::round(m));  // too wide: from the left margin
}

TEST(Captions, LayerIsASpriteRasterisedOncePerPicture) {
  CaptionsState state = sentence();
  vl_project::CaptionsConfig config;
  std::vector<vl_render::Layer> layers;
  caption_layer(state, config, testing::gpu(), 300, 640, 360, layers);
  // Ten milliseconds later the same words are showing, so the state's texture is used again,
  // though a second layer is still added.
  caption_layer(state, config, testing::gpu(), 310, 640, 360, layers);
  ASSERT_EQ(layers.size(), 2u);
  const auto& a = std::get<vl_render::Layer::Cursor>(layers[0].kind);
  const auto& b = std::get<vl_render::Layer::Cursor>(layers[1].kind);
  EXPECT_EQ(a.texture, b.texture);
  EXPECT_EQ(a.texture.label(), "caption");
  // The pivot is the centre of the drawn rectangle.
  EXPECT_EQ(a.pivot, (vl_render::FramePoint{float(a.dst.x + a.dst.width / 2), float(a.dst.y + a.dst.height / 2)}));
  EXPECT_EQ(a.opacity, 1);
  // With no caption at this time the list must stay as it was, without an empty layer.
  caption_layer(state, config, testing::gpu(), 5000, 640, 360, layers);
  EXPECT_EQ(layers.size(), 2u);
}

}  // namespace
}  // namespace vl_session::captions
