// The page of a take read by a voice, drawn headless over a fixture with two read takes and a
// recorded one: the edited script kept per take, when "Read again" may start, the request that
// reads the take again in its place, the voice chooser's reading with the stored script on the
// tiny speech models, and the narration row under the take the job reads again.
#include "app/editor/panels/sidebar/voice_over_ai_take.h"
#include "app/jobs/narration_panel.h"
#include "support/audio_items.h"
#include "support/inspector_frames.h"
#include "support/view_frames.h"
#include "vl_project/takes.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// The tiny speech models and fresh user folders (no recorded voices) for the length of a test.
struct AiTakeFolders {
  fs::path root = vl_session::testing::scratch_dir(std::string("ai-take-") +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  AiTakeFolders() {
    fs::remove_all(root / "data");
    ::setenv("VL_WHISPER_MODELS", VL_TINY_MODELS, 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  }
  ~AiTakeFolders() {
    for (const char* name : {"VL_WHISPER_MODELS", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) ::unsetenv(name);
  }
};

vl_project::VoiceOver read_take(const std::string& id, double start, const std::string& script) {
  vl_project::VoiceOver v = timeline::testing::voice_over(id, start, 600, 0, id + ".wav");
  v.source = vl_json::Value(vl_json::Object{{"type", vl_json::Value("kokoro")},
                                            {"text", vl_json::Value(script)},
                                            {"voiceId", vl_json::Value("am_puck")}});
  return v;
}

// "ai" (Puck reading "Hello" from the recording's 0:00.50), "ai2" (Puck reading "Bye" from
// 1:50) and the recorded take "rec" from 2:20, "ai" selected.
Opened open_ai_takes(const std::string& name) {
  Opened o = open_inspector(name, [](vl_project::Project& p) {
    p.scenes.front().voice_overs = {read_take("ai", 500, "Hello"), read_take("ai2", 1500, "Bye"),
                                    timeline::testing::voice_over("rec", 2200, 500, 1, "rec.wav")};
  });
  if (o.editor) o->document.selection.item = selected::VoiceOver{"ai"};
  return o;
}

const vl_project::VoiceOver& ai_take_of(const Editor& e, const std::string& id) {
  for (const auto& v : e.project().scenes.front().voice_overs)
    if (v.id == id) return v;
  ADD_FAILURE() << "no take " << id;
  static const vl_project::VoiceOver none;
  return none;
}
jobs::narration::NarrationState& ai_take_slot(Editor& e) { return e.panel_memory.get<jobs::narration::NarrationState>(); }
sidebar::TakeScriptBuffer& ai_take_buffer(Editor& e) { return e.panel_memory.get<sidebar::TakeScriptBuffer>(); }

void ai_take_type(EditorFrames& f, std::string_view ascii) {
  for (const char c : ascii) f.frame({ui::ev::Text{static_cast<char32_t>(c)}});
}

// Frames until the narration job ended; its worker is a real thread, so this waits on a clock.
void ai_take_frames_until_idle(EditorFrames& f, Editor& e) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (ai_take_slot(e).running() && std::chrono::steady_clock::now() < deadline) {
    f.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(ai_take_slot(e).running()) << "the narration job did not end";
  ASSERT_FALSE(ai_take_slot(e).error) << *ai_take_slot(e).error;
}

TEST(VoiceOverInspector, TheEditedScriptBelongsToTheTakeShown) {
  AiTakeFolders folders;
  Opened o = open_ai_takes("vo-ai-buffer");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1280, 1400});
  f.frame();
  sidebar::TakeScriptBuffer& buffer = ai_take_buffer(*o);
  EXPECT_EQ(buffer.take_id, "ai");
  EXPECT_EQ(buffer.text, "Hello");

  f.click("inspector Script");
  ai_take_type(f, " there");
  f.frame();
  EXPECT_EQ(buffer.text, "Hello there");
  EXPECT_EQ(ai_take_of(*o, "ai").source.find("text")->as_string(), "Hello") << "the project keeps the stored script";
  EXPECT_FALSE(o->has_unsaved_changes());

  // Straight to the other read take while the field still holds the keyboard: its own script,
  // which the first take's field never writes over.
  o->document.selection.item = selected::VoiceOver{"ai2"};
  for (int i = 0; i < 3; ++i) f.frame();
  EXPECT_EQ(buffer.take_id, "ai2");
  EXPECT_EQ(buffer.text, "Bye");

  // A recorded take has no script rows but takes the buffer all the same: back on the first
  // take, its stored script shows, not the earlier edit.
  o->document.selection.item = selected::VoiceOver{"rec"};
  f.frame();
  EXPECT_FALSE(f.has("inspector Script"));
  EXPECT_FALSE(f.has("inspector Read again"));
  EXPECT_EQ(buffer.take_id, "rec");
  o->document.selection.item = selected::VoiceOver{"ai"};
  f.frame();
  EXPECT_TRUE(f.has("inspector Script"));
  EXPECT_EQ(buffer.text, "Hello");
}

TEST(VoiceOverInspector, ReadAgainWantsAChangedScriptAndNoRunningJob) {
  const struct {
    bool running;
    std::string_view edited, stored;
    bool enabled;
  } cases[] = {
      {false, "", "Hello", false},           {false, " \n\t  ", "Hello", false},
      {false, "  Hello \n\n", "Hello", false}, {false, "Hello", " Hello\n", false},
      {false, "Hello!", "Hello", true},      {false, "Hi", "", true},
      {true, "Hello!", "Hello", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.edited) + "|" + std::string(c.stored) + (c.running ? " running" : ""));
    EXPECT_EQ(sidebar::can_read_again(c.running, c.edited, c.stored), c.enabled);
  }

  // Drawn: a blank buffer and one that trims to the stored script leave the button inert.
  AiTakeFolders folders;
  Opened o = open_ai_takes("vo-ai-inert");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1280, 1400});
  f.frame();
  for (const char* text : {"   \n ", "\n Hello  "}) {
    ai_take_buffer(*o).text = text;
    f.click("inspector Read again");
    EXPECT_FALSE(ai_take_slot(*o).running()) << "read with \"" << text << "\"";
  }
}

TEST(VoiceOverInspector, TheRequestReadsTheTakeInItsPlaceAtTheNarrationSpeedAndLanguage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::optional<double> speed;
    std::optional<std::string> language;
    double used_speed;
    std::optional<std::string> used_language;
  } cases[] = {
      {std::nullopt, std::nullopt, 1.0, std::nullopt},
      {nan, "fr", 1.0, "fr"},
      {0.5, "en", 0.7, std::nullopt},
      {1.5, "de", 1.3, "de"},
      {1.15, std::nullopt, 1.15, std::nullopt},
  };
  const vl_project::VoiceOver take = read_take("ai", 500, "Hello");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed ? std::to_string(*c.speed) : "unset");
    vl_project::AudioConfig audio;
    audio.vl_narration_speed = c.speed;
    audio.vl_narration_language = c.language;
    const auto r = sidebar::read_again_request(take, "el_sarah", "Hello again", audio);
    EXPECT_EQ(r.voice, "el_sarah");
    EXPECT_EQ(r.text, "Hello again");
    EXPECT_DOUBLE_EQ(r.speed, c.used_speed);
    EXPECT_EQ(r.language, c.used_language);
    EXPECT_EQ(r.replaces, "ai");
    EXPECT_DOUBLE_EQ(r.at, 500);
  }
}

TEST(VoiceOverInspector, ReadAgainReadsTheEditedScriptIntoTheTakeInItsPlace) {
  AiTakeFolders folders;
  Opened o = open_ai_takes("vo-ai-read-again");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1280, 1400});
  f.frame();
  ai_take_buffer(*o).text = "Hello again.";
  f.frame();  // the script's new lines move the button
  f.click("inspector Read again");
  ASSERT_TRUE(ai_take_slot(*o).running());
  EXPECT_EQ(ai_take_slot(*o).reading_take_id, "ai");
  EXPECT_EQ(ai_take_slot(*o).job->takes, 1u);
  ai_take_frames_until_idle(f, *o);

  const vl_project::VoiceOver& after = ai_take_of(*o, "ai");
  EXPECT_EQ(after.source.find("text")->as_string(), "Hello again.");
  EXPECT_EQ(vl_project::kokoro_voice_id(after), "am_puck");
  EXPECT_DOUBLE_EQ(after.source_start_ms, 500);
  EXPECT_NE(after.file_name, "ai.wav");
  EXPECT_EQ(o->project().scenes.front().voice_overs.size(), 3u);
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
  EXPECT_EQ(o->status->text, "Read the take again");
  // The buffer now says what the take says: nothing to read again.
  f.click("inspector Read again");
  EXPECT_FALSE(ai_take_slot(*o).running());
}

TEST(VoiceOverInspector, AnotherVoiceReadsTheStoredScriptNotTheEdit) {
  AiTakeFolders folders;
  Opened o = open_ai_takes("vo-ai-voice");
  ASSERT_TRUE(o.editor);
  EditorFrames f(o, {1280, 1400});
  f.frame();
  ai_take_buffer(*o).text = "An edit not read yet.";
  f.click("inspector voice Puck");  // the take's own voice
  EXPECT_FALSE(ai_take_slot(*o).running());

  f.click("inspector voice Fenrir");
  ASSERT_TRUE(ai_take_slot(*o).running());
  EXPECT_EQ(ai_take_slot(*o).reading_take_id, "ai");
  EXPECT_FALSE(ai_take_slot(*o).elevenlabs);
  ai_take_frames_until_idle(f, *o);
  const vl_project::VoiceOver& after = ai_take_of(*o, "ai");
  EXPECT_EQ(vl_project::kokoro_voice_id(after), "am_fenrir");
  EXPECT_EQ(after.source.find("text")->as_string(), "Hello");
  EXPECT_EQ(ai_take_buffer(*o).text, "An edit not read yet.") << "the edit stays for Read again";
}

// The row shows under the take only while the job reads exactly this take again, past the
// voice model's download.
TEST(VoiceOverInspector, TheNarrationRowShowsUnderTheTakeTheJobReadsAgain) {
  AiTakeFolders folders;
  Opened o = open_ai_takes("vo-ai-row");
  ASSERT_TRUE(o.editor);
  ViewFrames f(*o, SidebarSection::Cursor, {430, 1800});
  ui::RecordingPainter rec;
  f.draw = [&](ui::Context& ctx) {
    rec.shapes.clear();
    widgets::PaintInto into(rec);
    sidebar::inspector(ctx, o->view(), SidebarSection::Cursor);
  };
  // Any text of the row: reading, or the voice model's download.
  const auto row_painted = [&] {
    for (const auto& t : rec.all<ui::shape::Text>())
      if (t.text == "Reading the narration\u2026" || t.text.starts_with("Downloading the voice model")) return true;
    return false;
  };
  using Progress = vl_transcribe::DownloadProgress;
  const struct {
    jobs::narration::NarrationJobKind kind;
    std::optional<std::string> reading;
    std::optional<Progress> progress;
    bool row;
  } cases[] = {
      {jobs::narration::NarrationJobKind::Reading, "ai", std::nullopt, true},
      {jobs::narration::NarrationJobKind::Reading, "ai", Progress{10, 10}, true},
      {jobs::narration::NarrationJobKind::Reading, "ai", Progress{4, std::nullopt}, true},
      {jobs::narration::NarrationJobKind::Reading, "ai", Progress{4, 10}, false},  // the download's row is the section's
      {jobs::narration::NarrationJobKind::ModelDownload, "ai", std::nullopt, false},
      {jobs::narration::NarrationJobKind::Reading, "ai2", std::nullopt, false},
      {jobs::narration::NarrationJobKind::Reading, std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reading.value_or("(none)") + " kind " + std::to_string(int(c.kind)));
    auto [tx, rx] = vl::channel<jobs::narration::NarrationMsg>();
    jobs::narration::NarrationState& slot = ai_take_slot(*o);
    slot.job.emplace(std::move(rx), c.kind, 1);
    slot.reading_take_id = c.reading;
    slot.progress = c.progress;
    f.frame();
    f.frame();
    EXPECT_EQ(row_painted(), c.row);
    slot.job.reset();
  }
}

}  // namespace
}  // namespace vorelle::editor
