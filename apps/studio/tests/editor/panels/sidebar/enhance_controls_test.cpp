// A recorded take's clean-up and re-voice controls in the voice-over inspector, drawn headless
// over fixture packages: the choice a take starts with, the start button's label and hover, the
// job started from the recording through a loopback backend, the running and failure lines,
// and "Use original" with its undo.
#include "app/editor/panels/sidebar/enhance_controls.h"
#include "app/jobs/enhance_job.h"
#include "playback_fixture.h"
#include "support/audio_items.h"
#include "support/inspector_frames.h"
#include "support/library_hosts.h"
#include "ui/widget_memory.h"
#include "vl_core/base64.h"
#include "vl_json/print.h"
#include "vl_project/takes.h"
#include "vl_services/device_id.h"
#include "vl_tts/voices.h"
#include "vl_tts/wav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using vl_playback::testing::decoded;
using sidebar::EnhanceChoice;

// A microphone take's source, with an enhancement mark and its recording when `mark` is given.
vl_json::Value enh_source(std::optional<std::string> mark = std::nullopt, std::string original = "rec.wav") {
  vl_json::Object o{{"type", vl_json::Value("microphone")}};
  if (mark) {
    o.insert("vlEnhanced", *mark);
    o.insert("vlOriginal", std::move(original));
  }
  return vl_json::Value(std::move(o));
}

// The takes, the first one selected, in a sidebar tall enough for the whole page.
Opened enh_open(const std::string& name, std::vector<vl_project::VoiceOver> takes) {
  Opened o = open_inspector(name, [&](vl_project::Project& p) { p.scenes.front().voice_overs = takes; });
  if (o.editor) o->document.selection.item = selected::VoiceOver{takes.front().id};
  return o;
}

vl_project::VoiceOver enh_take(std::string id, std::string file, vl_json::Value source) {
  vl_project::VoiceOver v = timeline::testing::voice_over(std::move(id), 500, 2000, 0, std::move(file));
  v.source = std::move(source);
  return v;
}

std::vector<float> enh_tone(double seconds, std::uint32_t rate = 24'000) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.4f * static_cast<float>(std::sin(i * 2 * M_PI * 220 / rate));
  return s;
}

const vl_engine::VoiceOverSpan& enh_span(const Editor& e, const std::string& id) {
  static vl_engine::VoiceOverSpan found;
  for (const auto& s : vl_engine::lanes::voice_over_spans(e.project().scenes.front(), e.session.segments))
    if (s.id == id) return found = s;
  ADD_FAILURE() << "no span " << id;
  return found;
}

TEST(EnhanceControls, TheChoiceStartsFromTheTakesMarkAndNamesTheButton) {
  const auto voices = vl_tts::voices::all();
  ASSERT_GE(voices.size(), 2u);
  const vl_tts::Voice& first = voices[0];
  const vl_tts::Voice& known = voices[1];
  const struct {
    std::optional<std::string> mark;
    EnhanceChoice choice;
    std::string label;
    std::optional<std::string> line;  // the enhanced line, none for a take as recorded
    bool same;
  } cases[] = {
      {std::nullopt, {false, first.id}, "Clean up voice-over", std::nullopt, false},
      {"clean", {false, first.id}, "Clean up voice-over", "Cleaned up", true},
      {known.id, {true, known.id}, "Re-voice as " + known.name, "Re-voiced as " + known.name, true},
      {"el_gone_from_the_list", {false, first.id}, "Clean up voice-over", "Cleaned up", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mark.value_or("as recorded"));
    Opened o = enh_open("enhance-choice", {enh_take("v", "take.wav", enh_source(c.mark))});
    ASSERT_TRUE(o.editor);
    EditorFrames f(o, {1280, 1600});
    f.frame();
    const vl_project::VoiceOver& take = o->project().scenes.front().voice_overs.at(0);
    EXPECT_EQ(sidebar::enhance_choice(f.runner().context().widget_memory(), take), c.choice);
    EXPECT_TRUE(f.has("inspector " + c.label));
    EXPECT_EQ(f.has("inspector Use original"), c.line.has_value());
    if (c.line) {
      EXPECT_TRUE(f.has("inspector " + *c.line));
    }
    const auto button = sidebar::enhance_button(o->view(), take, enh_span(*o, "v"), c.choice);
    EXPECT_EQ(button.label, c.label);
    EXPECT_EQ(button.same, c.same);
    EXPECT_EQ(button.enabled, !c.same);
    if (c.same) {
      EXPECT_EQ(button.hover, "This take already sounds like this");
    }
  }
}

// Picking Re-voice shows both groups, a voice chip renames the button, and the choice is kept
// per take while the page is drawn again.
TEST(EnhanceControls, ReVoiceOffersTheVoicesAndKeepsThePickPerTake) {
  const vl_tts::Voice& male = *std::find_if(vl_tts::voices::all().begin(), vl_tts::voices::all().end(),
                                            [](const vl_tts::Voice& v) { return !v.female; });
  Opened o = enh_open("enhance-revoice", {enh_take("v", "take.wav", enh_source())});
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1280, 1600});
  f.frame();
  EXPECT_FALSE(f.has("inspector voice " + male.name)) << "Clean up shows no voices";
  f.click("inspector Re-voice");
  ASSERT_TRUE(f.has("inspector voice " + male.name));
  f.click("inspector voice " + male.name);
  f.frame();
  EXPECT_TRUE(f.has("inspector Re-voice as " + male.name));
  const vl_project::VoiceOver& take = o->project().scenes.front().voice_overs.at(0);
  EXPECT_EQ(sidebar::enhance_choice(f.runner().context().widget_memory(), take), (EnhanceChoice{true, male.id}));
  EXPECT_TRUE(o->document.history.undo_steps().empty()) << "choosing changes no project";
}

// The hover names the take's length: as the playback engine decoded its file, else the span's.
TEST(EnhanceControls, TheHoverNamesTheDecodedLengthElseTheSpans) {
  Opened o = enh_open("enhance-hover", {enh_take("v", "long.wav", enh_source()), enh_take("w", "absent.wav", enh_source())});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  fs::create_directories(e.project_dir / "voiceovers");
  ASSERT_TRUE(vl_tts::write_wav(enh_tone(5.25), e.project_dir / "voiceovers" / "long.wav"));
  e.playback.load_project(e.project(), e.project_dir);
  ASSERT_TRUE(decoded(e.playback));
  const auto& takes = e.project().scenes.front().voice_overs;
  EXPECT_EQ(sidebar::enhance_button(e.view(), takes[0], enh_span(e, "v"), {}).hover,
            "ElevenLabs works on the whole take (0:05.25), online");
  vl_engine::VoiceOverSpan span = enh_span(e, "w");
  span.output_start_ms = 1000;
  span.output_end_ms = 68'500;
  EXPECT_EQ(sidebar::enhance_button(e.view(), takes[1], span, {}).hover,
            "ElevenLabs works on the whole take (1:07.50), online");
}

// The take was re-voiced from "rec.wav" and plays "rec-voiced.wav", which is not even on disk:
// a clean-up must send the recording.
TEST(EnhanceControls, StartingCleansUpTheRecordingAndAStartWhileItRunsDoesNothing) {
  vorelle::testing::LibraryHosts hosts("enhance-start");
  vl_backend::replace_machine_id_source([] { return std::optional<std::string>("test-machine"); });
  const vl_tts::Voice& voice = vl_tts::voices::all()[1];
  Opened o = enh_open("enhance-start", {enh_take("v", "rec-voiced.wav", enh_source(voice.id, "rec.wav"))});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  fs::create_directories(e.project_dir / "voiceovers");
  ASSERT_TRUE(vl_tts::write_wav(enh_tone(1), e.project_dir / "voiceovers" / "rec.wav"));
  auto cleaned = vl_tts::wav_bytes(enh_tone(1, 44'100), 44'100);
  ASSERT_TRUE(cleaned);
  const std::string reply(reinterpret_cast<const char*>(cleaned->data()), cleaned->size());
  hosts.server.reply("/functions/v1/voice-enhance", {200, R"({"audio":")" + vl::base64_encode(reply) + R"("})"});

  EditorFrames f(o, {1280, 1600});
  f.frame();
  f.frame();  // the view's scroll bar, found in the first frame, narrows what the second lays out
  f.click("inspector Clean up");
  f.frame();  // the voices' rows leave, and the scroll bar with them
  f.click("inspector Clean up voice-over");
  const jobs::EnhanceJob& job = e.panel_memory.get<jobs::EnhanceJob>();
  ASSERT_TRUE(job.running());
  EXPECT_EQ(job.take_id, "v");
  EXPECT_EQ(job.voice, std::nullopt);
  EXPECT_FALSE(sidebar::start_enhance(e.view(), "v", voice.id)) << "the slot is taken";
  EXPECT_EQ(job.voice, std::nullopt);

  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       job.running() && std::chrono::steady_clock::now() < until;)
    f.frame();
  ASSERT_FALSE(job.running());
  EXPECT_FALSE(job.error) << job.error->second;
  ASSERT_EQ(hosts.server.requests().size(), 1u) << "one job, one piece";
  EXPECT_NE(hosts.server.requests()[0].body.find(R"("mode":"clean")"), std::string::npos);
  const vl_project::VoiceOver& take = e.project().scenes.front().voice_overs.at(0);
  EXPECT_TRUE(take.file_name.starts_with("rec-clean-")) << take.file_name;
  EXPECT_EQ(vl_project::original_take_file(take), "rec.wav");
  EXPECT_EQ(vl_project::enhanced_take_voice(take), "clean");
}

// A job the test holds: its line while it runs, Cancel, and its failure under its own take only.
TEST(EnhanceControls, TheRunningLineCancelsAndAFailureShowsUnderItsTake) {
  const vl_tts::Voice& voice = vl_tts::voices::all()[1];
  jobs::EnhanceJob shown;
  const struct {
    std::optional<std::string> voice;
    std::string text;
  } lines[] = {{std::nullopt, "ElevenLabs is cleaning up the voice-over\u2026"},
               {voice.id, "ElevenLabs is re-voicing it as " + voice.name + "\u2026"},
               {"el_unknown", "ElevenLabs is re-voicing it as another voice\u2026"}};
  for (const auto& l : lines) {
    shown.voice = l.voice;
    EXPECT_EQ(sidebar::enhance_running_text(shown), l.text);
  }

  Opened o = enh_open("enhance-running", {enh_take("v", "take.wav", enh_source()), enh_take("w", "w.wav", enh_source())});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  jobs::EnhanceJob& job = e.panel_memory.get<jobs::EnhanceJob>();
  auto [tx, rx] = vl::channel<jobs::EnhanceMsg>();
  job.receiver.emplace(std::move(rx));
  job.cancel.emplace();
  job.take_id = "v";
  EditorFrames f(o, {1280, 1600});
  f.frame();
  const auto button = sidebar::enhance_button(e.view(), e.project().scenes.front().voice_overs.at(0),
                                              enh_span(e, "v"), {});
  EXPECT_FALSE(button.enabled);
  EXPECT_EQ(button.hover, "ElevenLabs is working on a voice-over");
  f.click("inspector Cancel");
  EXPECT_TRUE(job.cancel->stop_requested());

  (void)tx.send(jobs::msg::Error{"The voice service is busy."});
  f.frame();
  f.frame();
  EXPECT_FALSE(job.running());
  EXPECT_FALSE(f.has("inspector Cancel"));
  EXPECT_TRUE(f.has("inspector enhance failure"));
  e.document.selection.item = selected::VoiceOver{"w"};
  f.frame();
  EXPECT_FALSE(f.has("inspector enhance failure")) << "another take's failure";
}

// Two takes share the id "v" (a split before ids were made unique); both go back in one step.
TEST(EnhanceControls, UseOriginalPutsBackEveryTakeWithTheIdInOneUndoStep) {
  Opened o = enh_open("enhance-original", {enh_take("v", "rec-clean-1.wav", enh_source("clean", "rec.wav")),
                                            enh_take("v", "rec-clean-1.wav", enh_source("clean", "rec.wav")),
                                            enh_take("w", "w-clean.wav", enh_source("clean", "w.wav"))});
  ASSERT_TRUE(o.editor);
  Editor& e = *o;
  e.set_status("before");
  EditorFrames f(o, {1280, 1600});
  f.frame();
  f.click("inspector Use original");
  const auto& takes = e.project().scenes.front().voice_overs;
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(takes[i].file_name, "rec.wav");
    EXPECT_EQ(vl_json::print_compact(takes[i].source), R"({"type":"microphone"})");
  }
  EXPECT_EQ(takes[2].file_name, "w-clean.wav");
  EXPECT_EQ(e.document.history.undo_steps().size(), 1u);
  EXPECT_TRUE(e.dirty);
  EXPECT_EQ(e.status->text, "Back to the voice-over as recorded");
  f.frame();
  EXPECT_FALSE(f.has("inspector Use original"));

  e.undo();
  const auto& undone = e.project().scenes.front().voice_overs;
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(undone[i].file_name, "rec-clean-1.wav");
    EXPECT_EQ(vl_project::enhanced_take_voice(undone[i]), "clean");
  }
}

}  // namespace
}  // namespace vorelle::editor
