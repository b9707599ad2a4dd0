// The Captions view on the headless editor screen over fixture packages: what the transcript can
// come from, a transcription run with scripted services from its settings to its result line,
// the style table with its presets and undo steps, and the export's file type and status.
#include "app/editor/panels/sidebar/view_table.h"
#include "support/held_disk_writer.h"
#include "support/scripted_transcription.h"
#include "support/view_frames.h"
#include "ui/dialogs.h"
#include "ui/disk_writer.h"
#include "ui/painter.h"
#include "vl_project/takes.h"
#include "vl_project/transcript_files.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <thread>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using vl_project::CaptionsConfig;

// The editor screen on the Captions view, tall enough for every row, keeping the texts each
// frame painted.
class CaptionsFrames : public EditorFrames {
 public:
  explicit CaptionsFrames(Opened& o) : EditorFrames(o, {1280, 1700}) {
    o->sidebar_open = true;
    o->sidebar_section = SidebarSection::Captions;
  }
  // The base class draws the screen while PaintInto sends the painting to the recorder. The inner
  // block ends that redirection before the texts are collected, and the list is replaced on each
  // update, so it holds the latest one alone.
  void update(ui::Context& ctx) override {
    ui::RecordingPainter rec;
    {
      widgets::PaintInto into(rec);
      EditorFrames::update(ctx);
    }
    texts.clear();
    for (const auto& t : rec.all<ui::shape::Text>()) texts.push_back(t.text);
  }
  // Whole painted texts are compared, not parts of them: "Transcribed 2 words." is found, while
  // "Transcribed" alone would not be.
  bool shows(std::string_view text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
  std::vector<std::string> texts;
};

// A word-timed transcript of the take "take.wav", read into the editor's captions.
void captions_write_transcript(Opened& o) {
  vl_project::Generator g;
  g.type = "whisper";
  vl_project::TranscriptItem hello, world;
  hello.start_ms = 100;
  hello.end_ms = 400;
  hello.text = "Hello";
  world.index = 1;
  world.start_ms = 450;
  world.end_ms = 800;
  world.text = "world";
  // The transcript goes to disk, so the editor has to refresh its captions before it knows the
  // words. An ASSERT in this helper leaves the helper but not the test that called it.
  ASSERT_TRUE(vl_project::write_transcript_file(
      o.dir, vl_project::new_voice_over_transcript("take.wav", g, {hello, world})));
  o->refresh_captions();
  ASSERT_FALSE(o->session.captions.pages.empty());
}

// The source entry is what makes a take a narration. A take without one, such as a fresh
// new_voice_over, counts as recorded and can be transcribed.
void captions_narrated(vl_project::VoiceOver& take) {
  vl_json::Object source;
  source.insert("type", vl_json::Value("kokoro"));
  source.insert("voiceId", vl_json::Value("af_heart"));
  source.insert("text", vl_json::Value("Hello world"));
  take.source = vl_json::Value(std::move(source));
}

// The microphone is added to the recording held in the session, not to the package on disk. With
// zero sessions there is a recorder entry but nothing recorded, which the rows treat like having
// no microphone.
void captions_add_microphone(Opened& o, std::size_t sessions) {
  ASSERT_TRUE(o->session.package.recording);
  vl_recording::RecorderEntry mic;
  mic.id = "channel-2-microphone";
  mic.type = "microphone";
  mic.sessions.resize(sessions);
  o->session.package.recording->recorders.push_back(mic);
}

std::size_t captions_steps(Opened& o) { return o->document.history.undo_steps().size(); }
// This refers into the live project, so each call reads the captions as they are after the latest
// edit or undo.
const CaptionsConfig& captions_of(Opened& o) { return o->project().config.captions; }

constexpr std::string_view kCaptionsNoSourceHint = "No microphone recorded. Record a voice-over to caption it.";
constexpr std::string_view kCaptionsNarrationHint =
    "The captions come from the narration script, so there is nothing to transcribe. Record a voice-over or a "
    "microphone to transcribe it with Whisper.";

TEST(CaptionsSection, WhatTheTranscriptCanComeFromDecidesTheRows) {
  struct Case {
    const char* name;
    int takes;             // 0 none, 1 one narration take, 2 a narration take and a recorded one
    std::size_t mic_sessions;
    bool mic;
    bool transcript;
    std::string_view hint;  // empty: neither hint
    bool generate, styled;
  };
  // Two things vary independently. A microphone with sessions or a recorded take brings the
  // generate rows, and a transcript with words brings the style rows. Narration alone can
  // therefore have styles but nothing to generate.
  const Case cases[] = {
      {"nothing", 0, 0, false, false, kCaptionsNoSourceHint, false, false},
      {"a microphone without sessions", 0, 0, true, false, kCaptionsNoSourceHint, false, false},
      {"a microphone", 0, 1, true, false, "", true, false},
      {"narration only", 1, 0, false, false, kCaptionsNarrationHint, false, false},
      {"narration with its words", 1, 0, false, true, kCaptionsNarrationHint, false, true},
      {"narration beside a recorded take", 2, 0, false, false, "", true, false},
      {"a recorded take with its words", 2, 0, false, true, "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The position of the case in the array goes into the fixture name, so each case opens its own
    // package. This works because the loop variable is a reference into `cases`, not a copy.
    Opened o = open_fixture(std::string("captions-source-") + std::to_string(&c - cases), [&c](vl_project::Project& p) {
      auto& takes = p.scenes.front().voice_overs;
      // Both conditions hold for 2, which gives the narration take first and the recorded one
      // after it; for 1 just the narration is added.
      if (c.takes >= 1) {
        takes.push_back(voice::new_voice_over(0, 1000, "take.wav"));
        captions_narrated(takes.back());
      }
      if (c.takes == 2) takes.push_back(voice::new_voice_over(1000, 1000, "recorded.wav"));
    });
    ASSERT_TRUE(o.editor);
    if (c.mic) captions_add_microphone(o, c.mic_sessions);
    if (c.transcript) captions_write_transcript(o);
    CaptionsFrames f(o);
    f.frame();
    f.frame();
    // Comparing the two truth values checks presence and absence at once: an empty hint in the
    // table requires that neither text is painted.
    EXPECT_EQ(f.shows(kCaptionsNoSourceHint), c.hint == kCaptionsNoSourceHint);
    EXPECT_EQ(f.shows(kCaptionsNarrationHint), c.hint == kCaptionsNarrationHint);
    // Either label counts as the generate button here. Which of the two it has to be depends on
    // the transcript and is checked below for the cases that have a button.
    EXPECT_EQ(f.has("inspector Generate transcript") || f.has("inspector Re-generate transcript"), c.generate);
    EXPECT_EQ(f.has("inspector Base (142 MB)"), c.generate);
    EXPECT_EQ(f.has("inspector Style Boxed"), c.styled);
    EXPECT_EQ(f.has("inspector Export captions"), c.styled);
    if (c.generate) {
      EXPECT_EQ(f.has("inspector Re-generate transcript"), c.transcript);
    }
  }
}

// From the settings rows through a scripted job to the style rows its words bring; the project
// is saved before the job reads it, and the settings are locked while it runs.
TEST(CaptionsSection, GeneratingRunsTheChosenModelAndLanguageThenShowsTheStyleRows) {
  Opened o = open_with_recorded_take("captions-generate");
  ASSERT_TRUE(o.editor);
  auto recognizer = std::make_shared<ScriptedRecognizer>();
  auto models = std::make_shared<std::vector<vl_transcribe::WhisperModel>>();
  // The scripted services wait for this promise, so the job stays in its first stage until the
  // test releases it. That makes the checks of the running state independent of thread timing.
  std::promise<void> release;
  // This is the job the panel itself keeps in the editor's memory, so services set here are the
  // ones the button click uses.
  jobs::TranscribeJob& job = o->panel_memory.get<jobs::TranscribeJob>();
  job.services = scripted(recognizer, release.get_future().share(), models);
  CaptionsFrames f(o);
  f.frame();
  EXPECT_TRUE(f.has("inspector Generate transcript"));
  EXPECT_FALSE(f.has("inspector Style Boxed"));

  f.click("inspector Small (466 MB)");
  EXPECT_EQ(job.model, vl_transcribe::WhisperModel::Small);
  f.click("inspector Language");
  // The language is kept as typed, with its spaces and capitals, while it is being edited. It is
  // cleaned up for the run: the recognizer below receives "de".
  for (const char ch : std::string_view(" DE ")) f.frame({ui::ev::Text{static_cast<char32_t>(ch)}});
  EXPECT_EQ(job.language, " DE ");
  EXPECT_EQ(captions_steps(o), 0u) << "the settings are not part of the project";

  // Marking the project as changed gives the click something to save, so the cleared flag
  // afterwards shows that the save was asked for.
  o->dirty = true;
  f.click("inspector Generate transcript");
  ASSERT_TRUE(job.running());
  EXPECT_FALSE(o->dirty) << "saved before the job reads the package";
  f.frame();
  EXPECT_TRUE(f.shows("Preparing…"));
  EXPECT_FALSE(f.has("inspector Generate transcript"));
  f.click("inspector Base (142 MB)");  // locked while the job runs
  EXPECT_EQ(job.model, vl_transcribe::WhisperModel::Small);

  // The release has to come before the wait for the end, as the job cannot get past its first
  // stage without it.
  release.set_value();
  ASSERT_TRUE(run_until_transcribed(f, *o));
  f.frame();
  // One model was asked for, the Small one. The click on Base during the run neither changed the
  // setting nor reached the job.
  EXPECT_EQ(*models, (std::vector<vl_transcribe::WhisperModel>{vl_transcribe::WhisperModel::Small}));
  EXPECT_EQ(recognizer->languages, (std::vector<std::optional<std::string>>{"de"}));
  EXPECT_TRUE(f.shows("Transcribed 2 words."));
  EXPECT_TRUE(f.has("inspector Re-generate transcript"));
  EXPECT_TRUE(f.shows("Re-generating replaces the current transcript."));
  EXPECT_TRUE(f.has("inspector Style Boxed")) << "the job's words bring the style rows";
}

// The job reads the package from disk: it starts once the save of the edits before it is
// written, the running line shown meanwhile, and a Cancel while it waits starts nothing.
TEST(CaptionsSection, GeneratingStartsOnceTheSaveIsWrittenAndReadsTheSavedTakes) {
  Opened o = open_with_recorded_take("captions-after-save");
  ASSERT_TRUE(o.editor);
  auto recognizer = std::make_shared<ScriptedRecognizer>();
  auto models = std::make_shared<std::vector<vl_transcribe::WhisperModel>>();
  jobs::TranscribeJob& job = o->panel_memory.get<jobs::TranscribeJob>();
  // No promise holds the services back here, so whatever delays the job is the held disk writer.
  job.services = scripted(recognizer, {}, models);
  CaptionsFrames f(o);
  f.frame();
  // A second take the package on disk does not name yet.
  ASSERT_TRUE(panels::write_take_wav(o->project_dir / "voiceovers" / "second.wav", 48000, std::vector<float>(48000, 0.2f)));
  // The state before the edit is cloned first because commit() takes it as what an undo returns
  // to. The new take starts at 1000 ms, right after the first, and its file was already written
  // beside the package.
  vl_project::Project before = o->project().clone();
  o->project().scenes.front().voice_overs.push_back(voice::new_voice_over(1000, 1000, "second.wav"));
  o->commit(std::move(before));

  {
    vorelle::testing::HeldDiskWriter held;
    f.click("inspector Generate transcript");
    EXPECT_TRUE(job.running());
    // Twenty frames with pauses of 10 ms give a job that starts too early about 200 ms to ask for
    // its model, which the empty list below would reveal.
    for (int i = 0; i < 20; ++i) {
      f.frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(f.shows("Preparing\u2026"));
    EXPECT_TRUE(models->empty()) << "the job started before its save was written";
    // The writer has to be let go before the wait, or the job would go on waiting for a save that
    // cannot finish.
    held.let_go();
    ASSERT_TRUE(run_until_transcribed(f, *o));
  }
  // The scripted recognizer gives two words per take, so two takes make 4. A job that read the
  // package before the save would have found one take and reported 2.
  EXPECT_EQ(job.result, (std::optional<jobs::JobOutcome>{std::uint64_t{4}})) << "both takes are transcribed";
  EXPECT_TRUE(fs::exists(o->project_dir / "transcripts" / "voice-over-take.json"));
  EXPECT_TRUE(fs::exists(o->project_dir / "transcripts" / "voice-over-second.json"));

  // The project is marked as changed again so that the second run also has a save to wait for.
  o->dirty = true;
  {
    vorelle::testing::HeldDiskWriter held;
    f.click("inspector Re-generate transcript");
    ASSERT_TRUE(job.running());
    f.frame();
    f.click("inspector Cancel");
    // The job ends right at the click because it has not started its work yet. A job already under
    // way keeps running until it reports its end.
    EXPECT_FALSE(job.running());
    f.frame();
    EXPECT_TRUE(f.shows("Cancelled."));
  }
  // The save itself still goes through once the writer is free. The frames after it give the
  // cancelled job every chance to start late. The macro is needed because a fatal failure inside a
  // helper does not stop the test by itself.
  ASSERT_NO_FATAL_FAILURE(editor::testing::written(*o));
  for (int i = 0; i < 10; ++i) f.frame();
  EXPECT_FALSE(job.running());
  // The one entry is from the first run; a second would mean that the cancelled run had asked for
  // a model.
  EXPECT_EQ(models->size(), 1u) << "a job cancelled while it waited for its save ran";
}

TEST(CaptionsSection, TheRunningLineCancelsAndTheResultLineNamesTheOutcome) {
  Opened o = open_with_recorded_take("captions-running");
  ASSERT_TRUE(o.editor);
  jobs::TranscribeJob& job = o->panel_memory.get<jobs::TranscribeJob>();
  // The test plays the worker here: it keeps the sending end and gives the job the receiver and a
  // stop source, which is enough for the job to count as running without a thread.
  auto [tx, rx] = vl::channel<vl_transcribe::TranscribeMsg>();
  job.receiver.emplace(std::move(rx));
  job.cancel.emplace();
  CaptionsFrames f(o);
  // 500,000 of 1,000,000 bytes is the 50% in the running line.
  tx.send(vl_transcribe::Downloading{500'000, 1'000'000});
  f.frame();
  f.frame();
  EXPECT_TRUE(f.shows("Downloading the speech model… 50%"));
  f.click("inspector Cancel");
  // The click asks the worker to stop and does no more. The job stays in place until the worker's
  // last message arrives.
  EXPECT_TRUE(job.cancel->stop_requested());
  EXPECT_TRUE(job.running()) << "the line stays until the job reports its end";
  EXPECT_TRUE(f.has("inspector Cancel"));
  // A worker that was stopped ends with the text "cancelled", which is shown as a cancellation and
  // not as a failure.
  tx.send(vl_transcribe::Finished{std::string("cancelled")});
  f.frame();
  f.frame();
  EXPECT_FALSE(job.running());
  EXPECT_TRUE(f.shows("Cancelled."));

  // A number is a count of words and a text is an error. The match for a cancellation is exact:
  // "Cancelled" with a capital is reported as a failure like other errors.
  const std::pair<jobs::JobOutcome, std::string> outcomes[] = {
      {std::uint64_t{0}, "No speech was found in the microphone recording or voice-overs."},
      {std::uint64_t{12}, "Transcribed 12 words."},
      {std::string("Cancelled"), "Transcription failed: Cancelled"},
      {std::string("decoding take.wav: bad data"), "Transcription failed: decoding take.wav: bad data"},
  };
  for (const auto& [outcome, line] : outcomes) {
    SCOPED_TRACE(line);
    // The line is drawn from the stored result, so setting it directly shows each outcome without
    // running a job.
    job.result = outcome;
    f.frame();
    EXPECT_TRUE(f.shows(line));
  }
}

TEST(CaptionsSection, TheStyleTableReadsAndWritesTheCaptionKeys) {
  const auto rows = sidebar::captions_rows();
  const auto with = [](const std::function<void(CaptionsConfig&)>& edit) {
    vl_project::Config c;
    edit(c.captions);
    return c;
  };
  struct Shown {
    const char* row;
    std::function<void(CaptionsConfig&)> stored;
    // The position of the button that must be marked, counted from 0.
    std::size_t option;
  };
  // Values the table does not know fall back to a marked button: unknown font, line growth and
  // animation names to the first, a height of 0.3 to the third. Heights match with some slack, so
  // 0.004 counts as 0 and 0.506 as 0.5. White matches in either case of letters, whereas the green
  // highlight "#32D74B" in capitals is not recognised and shows the first button.
  const Shown shown_cases[] = {
      {"Color", [](CaptionsConfig& k) { k.color = "#000000"; }, 1},
      {"Color", [](CaptionsConfig& k) { k.color = "#FFFFFF"; }, 0},
      {"Color", [](CaptionsConfig& k) { k.color = "#ffffff"; }, 0},
      {"Position", [](CaptionsConfig& k) { k.position01.y = 0.004; }, 0},
      {"Position", [](CaptionsConfig& k) { k.position01.y = 0.506; }, 1},
      {"Position", [](CaptionsConfig& k) { k.position01.y = 0.3; }, 2},
      {"Font style", [](CaptionsConfig& k) { k.font = "heavy"; }, 1},
      {"Font style", [](CaptionsConfig& k) { k.font = "cursive"; }, 0},
      {"Highlight", [](CaptionsConfig& k) { k.vl_highlight_color.reset(); }, 0},
      {"Highlight", [](CaptionsConfig& k) { k.vl_highlight_color = "#32d74b"; }, 2},
      {"Highlight", [](CaptionsConfig& k) { k.vl_highlight_color = "#32D74B"; }, 0},
      {"Highlight as", [](CaptionsConfig& k) { k.vl_highlight_box = false; }, 0},
      {"Highlight as", [](CaptionsConfig& k) { k.vl_highlight_box = true; }, 1},
      {"Word reveal", [](CaptionsConfig& k) { k.words_reveal = "word-by-word"; }, 1},
      {"Line growth", [](CaptionsConfig& k) { k.line_growth = "centered"; }, 2},
      {"Line growth", [](CaptionsConfig& k) { k.line_growth = "sideways"; }, 0},
      {"Word animation", [](CaptionsConfig& k) { k.word_entrance = "wobble"; }, 0},
      {"Style", [](CaptionsConfig& k) { k.vl_style = "boxed"; }, 0},
      {"Style", [](CaptionsConfig& k) { k.vl_style = "highlight"; }, 1},
  };
  for (const Shown& s : shown_cases) {
    SCOPED_TRACE(std::string(s.row) + " " + std::to_string(s.option));
    EXPECT_EQ(shown(rows, s.row, with(s.stored)), s.option);
  }

  // The highlight preset, and the way back that undoes only its font.
  vl_project::Config c = with([](CaptionsConfig& k) {
    // Each of these differs from what the preset sets, so the checks after the choice show that
    // the preset wrote them and did not just find them there.
    k.color = "#000000";
    k.position01 = {0.5, 0};
    k.words_reveal = "word-by-word";
  });
  c = chosen(rows, "Style", c, 1);
  EXPECT_EQ(c.captions.vl_style, "highlight");
  EXPECT_EQ(c.captions.font, "heavy");
  EXPECT_EQ(c.captions.color, "#ffffff");
  EXPECT_EQ(c.captions.position01, (vl_project::Point{0.5, 0.5}));
  EXPECT_EQ(c.captions.words_reveal, "line-by-line");
  // Going back to the first style replaces the font the preset had set. `chosen` returns the
  // changed config, so `c` keeps the highlight style for the checks that follow.
  EXPECT_EQ(chosen(rows, "Style", c, 0).captions.font, "sans-serif");
  // A font that is no longer the preset's "heavy" was picked separately, so going back must leave
  // it alone.
  c.captions.font = "serif";
  EXPECT_EQ(chosen(rows, "Style", c, 0).captions.font, "serif");
  // The boxed style is stored as no style key at all, although a stored "boxed" is read as the
  // same style.
  EXPECT_FALSE(chosen(rows, "Style", c, 0).captions.vl_style);

  vl_project::Config k;
  // Choosing the dark text also sets its background to white, so this one button writes two keys.
  EXPECT_EQ(chosen(rows, "Color", k, 1).captions.background_color, "#ffffff");
  EXPECT_EQ(chosen(rows, "Line growth", k, 0).captions.line_growth, "entire-line");
  EXPECT_EQ(chosen(rows, "Highlight", k, 3).captions.vl_highlight_color, "#0a84ff");
  EXPECT_FALSE(chosen(rows, "Highlight as", chosen(rows, "Highlight as", k, 1), 0).captions.vl_highlight_box);
  EXPECT_EQ(chosen(rows, "Position", k, 0).captions.position01, (vl_project::Point{0.5, 0}));
}

TEST(CaptionsSection, ButtonRowsAreOneStepEachAndTheRowsFollowTheStyle) {
  // "wobble" is not a known animation, so the row marks Appear. The stored name has to survive
  // until a different button is chosen.
  Opened o = open_with_recorded_take("captions-style", [](vl_project::Project& p) {
    p.config.captions.word_entrance = "wobble";
  });
  ASSERT_TRUE(o.editor);
  captions_write_transcript(o);
  CaptionsFrames f(o);
  f.frame();
  EXPECT_TRUE(f.has("inspector Color Light"));
  // The boxed style offers Color but no highlight rows. Line growth is missing because the words
  // are not revealed one by one yet.
  EXPECT_FALSE(f.has("inspector Highlight Red"));
  EXPECT_FALSE(f.has("inspector Line growth Full line"));

  // Current buttons change nothing, however the stored text reads.
  for (const char* current : {"inspector Style Boxed", "inspector Word animation Appear", "inspector Position Bottom"})
    f.click(current);
  EXPECT_EQ(captions_steps(o), 0u);
  EXPECT_EQ(captions_of(o).word_entrance, "wobble") << "kept until another button is clicked";

  // The preset changes several caption keys, yet the click must make one step, so that a single
  // undo takes them all back.
  f.click("inspector Style Highlight");
  EXPECT_EQ(captions_steps(o), 1u);
  f.frame();
  EXPECT_FALSE(f.has("inspector Color Light"));
  EXPECT_TRUE(f.has("inspector Highlight Red"));
  EXPECT_TRUE(f.has("inspector Highlight as Box"));
  f.click("inspector Highlight as Box");
  EXPECT_EQ(captions_of(o).vl_highlight_box, true);
  f.click("inspector Word reveal Word by word");
  f.frame();
  EXPECT_TRUE(f.has("inspector Line growth Expanding"));
  f.click("inspector Show captions");
  EXPECT_FALSE(captions_of(o).enable_transcript);
  // The four steps are the style, the highlight box, the word reveal and the captions switch.
  EXPECT_EQ(captions_steps(o), 4u);

  // Three undos take back the switch, the reveal and the box, in that order; the fourth removes
  // the style together with the font it had set.
  o->undo();
  o->undo();
  o->undo();
  EXPECT_FALSE(captions_of(o).vl_highlight_box);
  o->undo();
  EXPECT_FALSE(captions_of(o).vl_style);
  EXPECT_EQ(captions_of(o).font, "sans-serif");

  // A drag of the size is one step, which one undo takes back.
  f.frame();
  // The control is looked up after a new frame because the undos changed which rows are drawn, and
  // with them where the slider is.
  const ui::Rect size = f.control("inspector Caption size");
  f.drag(along(size, 0.0f), along(size, 0.66f));
  EXPECT_GT(captions_of(o).size_ratio, 0.08);
  // The earlier undos emptied the list, so the drag is its one step, however many frames it took.
  EXPECT_EQ(captions_steps(o), 1u);
  o->undo();
  EXPECT_DOUBLE_EQ(captions_of(o).size_ratio, 0.05);
}

TEST(CaptionsSection, ExportTakesTheFileTypeFromTheChosenName) {
  Opened o = open_with_recorded_take("captions-export", [](vl_project::Project& p) { p.name = "My talk"; });
  ASSERT_TRUE(o.editor);
  captions_write_transcript(o);
  const fs::path out = o.dir.parent_path() / "exported";
  fs::create_directories(out);
  // The flag says whether WebVTT is expected. Just the extension "vtt", in capitals or not,
  // selects it; other names get SubRip. ".vtt" is SubRip too, because a leading dot alone makes no
  // extension for std::filesystem, so the whole name counts as the stem.
  const std::pair<std::string, bool> names[] = {
      {"a.VTT", true}, {"b.vtt", true}, {"c.txt", false}, {"d", false}, {".vtt", false}, {"e.srt", false}};
  ui::ScriptedDialogs dialogs;
  // The answers are used up in order, one per click: first the six names, then a cancelled dialog
  // and last a folder that does not exist.
  for (const auto& [name, vtt] : names) dialogs.answers.push_back(out / name);
  dialogs.answers.push_back(std::nullopt);                        // cancelled
  dialogs.answers.push_back(out / "missing" / "f.srt");           // no such folder
  o->dialogs = &dialogs;
  CaptionsFrames f(o);
  f.frame();
  for (const auto& [name, vtt] : names) {
    SCOPED_TRACE(name);
    f.click("inspector Export captions");
    // The export is written by the disk writer, so the test has to wait before it opens the file
    // or reads the status.
    testing::written(*o);
    std::ifstream in(out / name);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // A WebVTT file opens with its header and a blank line. SubRip opens with cue number 1 and has
    // a comma before the milliseconds; the first word starts at 100 ms, so the time begins with
    // 00:00:00.
    EXPECT_EQ(text.starts_with("WEBVTT\n\n"), vtt);
    EXPECT_EQ(text.starts_with("1\n00:00:00,"), !vtt) << text;
    EXPECT_NE(text.find("Hello world"), std::string::npos);
    ASSERT_TRUE(o->status);
    EXPECT_EQ(o->status->text, "Saved " + name);
  }
  ASSERT_FALSE(dialogs.asked.empty());
  // The first request stands for the rest: it suggests the project's name with ".srt", and the
  // SubRip filter comes first.
  const ui::DialogRequest& asked = dialogs.asked.front();
  EXPECT_EQ(asked.kind, ui::DialogRequest::Kind::SaveFile);
  EXPECT_EQ(asked.file_name, "My talk.srt");
  ASSERT_EQ(asked.filters.size(), 2u);
  EXPECT_EQ(asked.filters[0].name, "SubRip");
  EXPECT_EQ(asked.filters[0].extensions, std::vector<std::string>{"srt"});
  EXPECT_EQ(asked.filters[1].name, "WebVTT");
  EXPECT_EQ(asked.filters[1].extensions, std::vector<std::string>{"vtt"});

  // The "Saved" text of the last export is cleared, so that a status after the cancelled dialog
  // could come from nothing else.
  o->status.reset();
  f.click("inspector Export captions");
  EXPECT_FALSE(o->status) << "a cancelled dialog says nothing";
  f.click("inspector Export captions");
  // The missing folder shows up when the file is written, so the error is there after the wait and
  // not at the click.
  testing::written(*o);
  ASSERT_TRUE(o->status);
  EXPECT_TRUE(o->status->text.starts_with("Could not save captions: ")) << o->status->text;
  // Exporting reads the captions and leaves the project alone, so none of the clicks added an undo
  // step.
  EXPECT_EQ(captions_steps(o), 0u);
}

}  // namespace
}  // namespace vorelle::editor
