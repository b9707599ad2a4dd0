// The small routines other parts of the program call: the recorded-audio waveform cache, the
// start of an audio drag, the effect selection, the speech jobs' progress reports and the
// helpers of the recording join.
#include "app/editor/panels/takes.h"
#include "app/editor/panels/timeline/effect_lanes.h"
#include "app/editor/panels/timeline/lane_gestures.h"
#include "support/editor_fixture.h"
#include "vl_media/audio/read_audio.h"

#include <gtest/gtest.h>

namespace vorelle::editor::testing {
namespace {

namespace fs = std::filesystem;

TEST(EditorSupport, TheRecordedAudioWaveformIsCachedPerSetOfDecodedTracks) {
  Opened o = open_fixture("support-peaks");
  const fs::path wav = fs::path(VL_TEST_TMP) / "support-peaks.wav";
  std::vector<float> tone(24000);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(float(i) * 0.1f);
  ASSERT_TRUE(panels::write_take_wav(wav, 24000, tone));
  auto buffer = vl_media::audio::read_audio(wav, 48000, 2, std::nullopt);
  ASSERT_TRUE(buffer);

  timeline::TimelineState state;
  const editor::TrackKind mic[] = {editor::TrackKind::Microphone};
  const editor::TrackKind system[] = {editor::TrackKind::SystemAudio};
  // A track of another kind gives no waveform.
  o->playback.add_decoded_track({buffer->samples, 0, editor::TrackKind::SystemAudio});
  o->recorded_audio_peaks(state.recorded_peaks, mic);
  EXPECT_FALSE(state.recorded_peaks);
  o->recorded_audio_peaks(state.recorded_peaks, system);
  ASSERT_TRUE(state.recorded_peaks);
  EXPECT_EQ(state.recorded_peaks->kind, 1);
  EXPECT_EQ(state.recorded_peaks->peaks->size(), 6000u);
  EXPECT_NEAR(state.recorded_peaks->length_ms, 1000, 1);
  EXPECT_EQ(state.recorded_peaks->source, o->playback.tracks_marker());
  const auto first = state.recorded_peaks->peaks;
  o->recorded_audio_peaks(state.recorded_peaks, system);
  EXPECT_EQ(state.recorded_peaks->peaks, first);  // current: not computed again
  o->recorded_audio_peaks(state.recorded_peaks, mic);
  EXPECT_EQ(state.recorded_peaks->kind, 1);  // nothing of that kind: the cache stays
}

TEST(EditorSupport, AnAudioDragKeepsTheProjectFromBeforeThePacking) {
  Opened o = open_fixture("support-drag", [](vl_project::Project& p) {
    slices_of(p, {{0, 4000}});
    for (const char* id : {"a", "b"}) {
      vl_project::VoiceOver v;
      v.id = id;
      v.file_name = std::string(id) + ".wav";
      v.source_start_ms = 500;
      v.voiceover_duration_ms = 1000;
      v.layer = 0;
      p.scenes.front().voice_overs.push_back(v);
    }
  });
  // Both on row 0 again, as an outside edit could leave them.
  for (auto& v : o->project().scenes.front().voice_overs) v.layer = 0;
  const vl_project::Project before = o->project().clone();
  vl_engine::AudioItem item;
  item.id = "b";
  item.output_start_ms = 500;
  item.output_end_ms = 1500;
  item.source_start_ms = 0;
  item.source_end_ms = 1000;
  const timeline::AudioDrag d = timeline::begin_audio_drag({vl_engine::lanes::LaneKind::VoiceOver, "b"}, item, o->view(), timeline::AudioGesture::End, 0, 1000);
  EXPECT_EQ(d.step.before(), before);
  EXPECT_NE(o->project(), before);  // the packing moved one take to its own row
  EXPECT_EQ(d.key, (vl_engine::lanes::LaneKey{vl_engine::lanes::LaneKind::VoiceOver, "b"}));
  EXPECT_EQ(d.start_ms, 500);
  EXPECT_EQ(d.end_ms, 1500);
  EXPECT_EQ(d.file_length_ms, 1000);
  EXPECT_EQ(d.kind, timeline::AudioGesture::End);
}

TEST(EditorSupport, SelectingAnEffect) {
  Opened o = open_fixture("support-select");
  for (const editor::SelectedItem& before : {editor::SelectedItem{editor::selected::Mask{"m"}},
                                            editor::SelectedItem{editor::selected::LayerItem{"l"}},
                                            editor::SelectedItem{editor::selected::Clip{2}},
                                            editor::SelectedItem{editor::selected::VoiceOver{"v"}}}) {
    o->document.selection.item = before;
    o->document.selection.chapter = "c";
    timeline::select_effect_item(timeline::EffectKind::Zoom, "z", o->view());
    EXPECT_EQ(o->document.selection.zoom(), "z");
    EXPECT_FALSE(o->document.selection.mask() || o->document.selection.layer_item() || o->document.selection.clip());
    // The one selection holds the zoom alone: a voice-over no longer waits for the timeline's
    // end of frame to be cleared.
    EXPECT_FALSE(o->document.selection.voice_over());
    EXPECT_EQ(o->document.selection.chapter, "c");
  }
  timeline::select_effect_item(timeline::EffectKind::Mask, "m2", o->view());
  EXPECT_EQ(o->document.selection.mask(), "m2");
  EXPECT_FALSE(o->document.selection.zoom());
}

TEST(EditorSupport, TranscriptionProgressIsClamped) {
  auto [tx, rx] = vl::channel<vl_transcribe::TranscribeMsg>();
  for (const int p : {-5, 130, 37}) vl_transcribe::report_progress(tx, 2, 5, p);
  std::vector<vl_transcribe::TranscribeMsg> got;
  while (auto m = rx.try_recv()) got.push_back(*m);
  EXPECT_EQ(got, (std::vector<vl_transcribe::TranscribeMsg>{vl_transcribe::Transcribing{0, 2, 5},
                                                            vl_transcribe::Transcribing{100, 2, 5},
                                                            vl_transcribe::Transcribing{37, 2, 5}}));
  { auto gone = std::move(rx); }
  vl_transcribe::report_progress(tx, 0, 1, 10);  // a receiver gone: ignored
}

}  // namespace
}  // namespace vorelle::editor::testing
