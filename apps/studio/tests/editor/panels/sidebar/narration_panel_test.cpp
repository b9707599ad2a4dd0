// The Narration section over fixture editors, drawn alone or in the whole editor with injected
// input on its marked controls: the settings it uses against what the project stores, the
// language switch and its voice rule, the speed slider's one undo step, the voice model's
// place, the script read into a take at the playhead on the tiny models, and the takes' hints;
// and the voice list's two sides, its side memory and the own-voice chip.
#include "app/editor/panels/narration_settings.h"
#include "app/editor/panels/sidebar/narration_section.h"
#include "app/editor/panels/voice_list.h"
#include "app/editor/transport_time.h"
#include "app/jobs/narration_panel.h"
#include "support/editor_frames.h"
#include "support/view_frames.h"
#include "vl_project/takes.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace vorelle::editor::testing {
namespace {

namespace fs = std::filesystem;
using vl_project::AudioConfig;

// The tiny models and fresh user folders (no recorded voices), for the length of a test.
struct PanelFolders {
  // The folder carries the running test's name, so tests do not share one. That name exists only
  // while a test runs, so this must be built inside a test body.
  fs::path root = vl_session::testing::scratch_dir(std::string("narration-panel-") +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  PanelFolders() {
    // Only the data folder is emptied, as that is where voices recorded by an earlier run would be
    // found. The cache folder may keep its files.
    fs::remove_all(root / "data");
    ::setenv("VL_WHISPER_MODELS", VL_TINY_MODELS, 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  }
  ~PanelFolders() {
    // The variables are removed, not set back to earlier values, and this also covers a test that
    // pointed the models elsewhere in the meantime.
    for (const char* name : {"VL_WHISPER_MODELS", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) ::unsetenv(name);
  }
};

// The state lives in the editor's panel memory, found by its type. A test that changes it through
// this reference changes what the section draws next.
jobs::narration::NarrationState& narration_of(Editor& ed) { return ed.panel_memory.get<jobs::narration::NarrationState>(); }

// The Narration view drawn alone, with what it painted.
struct NarrationView {
  // The order matters: `f` is built from the editor in `o`, so `o` has to come first and be
  // destroyed last.
  Opened o;
  ViewFrames f;
  ui::RecordingPainter rec;
  explicit NarrationView(Opened opened) : o(std::move(opened)), f(*o, SidebarSection::Narration) {
    // The callback keeps `this`, so a view must stay where it was built. Moving it would leave the
    // callback drawing into the old object.
    f.draw = [this](ui::Context& ctx) {
      // The painter is emptied at the start of a frame, so `painted` answers for the latest frame
      // only.
      rec.shapes.clear();
      widgets::PaintInto into(rec);
      sidebar::inspector(ctx, o->view(), SidebarSection::Narration);
    };
    // One frame is drawn right away, so a test can look for texts and controls as soon as the view
    // exists.
    f.frame();
  }
  // The whole text has to match, not a part of it, so a hint with one word changed is not found.
  bool painted(std::string_view text) const {
    for (const auto& t : rec.all<ui::shape::Text>())
      if (t.text == text) return true;
    return false;
  }
  AudioConfig& audio() { return o->project().config.audio; }
};

// The settings and takes are put into the project before the editor opens it, so they leave no
// undo step and no unsaved change. Tests can therefore count steps from zero.
Opened with_audio(const std::string& name, const std::function<void(AudioConfig&)>& set,
                  std::vector<vl_project::VoiceOver> takes = {}) {
  return open_fixture(name, [&](vl_project::Project& p) {
    set(p.config.audio);
    p.scenes.front().voice_overs = std::move(takes);
  });
}

// Builds a half-second take as if the given voice had read it. No sound file is written for it,
// since the hints need only the stored source.
vl_project::VoiceOver ai_take(const std::string& id, const std::string& voice) {
  vl_project::VoiceOver v;
  v.id = id;
  v.file_name = id + ".wav";
  v.voiceover_duration_ms = 500;
  v.source = vl_json::Value(vl_json::Object{{"type", vl_json::Value("kokoro")},
                                            {"text", vl_json::Value("Hello.")},
                                            {"voiceId", vl_json::Value(voice)}});
  return v;
}

TEST(NarrationPanel, TheSettingsInUseFallBackWithoutTouchingTheProject) {
  PanelFolders folders;
  struct Case {
    std::optional<std::string> voice;
    std::optional<double> speed;
    std::optional<std::string> language;
    std::string used_voice;
    double used_speed;
    std::optional<std::string> used_language;
    std::string language_shown;
  };
  // NaN is no usable speed and compares equal to nothing, so it has to be replaced by 1.0 rather
  // than clamped.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Unknown, empty and unavailable voices become am_fenrir. Speeds are clamped to 0.7 and 1.3, so
  // 2.0 reads 1.3 and 0.5 reads 0.7. Forms of English read as no language, " fr " is trimmed, and
  // an unknown code such as "xx" is kept and shown as it stands.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, "am_fenrir", 1.0, std::nullopt, "English"},
      {"zz_nobody", 2.0, "EN", "am_fenrir", 1.3, std::nullopt, "English"},
      {"", 0.5, "e", "am_fenrir", 0.7, std::nullopt, "English"},
      {"my_voice", nan, "english", "am_fenrir", 1.0, std::nullopt, "English"},  // no recorded voice
      {"el_sarah", 1.15, " fr ", "el_sarah", 1.15, "fr", "French"},
      {"am_puck", 1.0, "xx", "am_puck", 1.0, "xx", "xx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voice.value_or("(none)") + " / " + c.language.value_or("(none)"));
    AudioConfig a;
    a.vl_narration_voice = c.voice;
    a.vl_narration_speed = c.speed;
    a.vl_narration_language = c.language;
    const panels::NarrationSettings s = panels::narration_settings(a);
    EXPECT_EQ(s.voice, c.used_voice);
    EXPECT_EQ(s.speed, c.used_speed);
    EXPECT_EQ(s.language, c.used_language);
    EXPECT_EQ(panels::language_name(s.language), c.language_shown);
    // The ElevenLabs entry is set exactly when the voice in use is read online, and this is judged
    // after the fallback, not by the stored id.
    EXPECT_EQ(s.elevenlabs != nullptr, c.used_voice.starts_with("el_"));
  }

  // Drawn, an out-of-range speed shows as the nearest end and the project keeps what it had.
  NarrationView v(with_audio("narration-panel-fallback", [](AudioConfig& a) {
    a.vl_narration_voice = "zz_nobody";
    a.vl_narration_speed = 2.0;
  }));
  v.f.frame();
  // The fallback exists for display and reading only. Writing it back while drawing would change a
  // project that was merely opened.
  EXPECT_EQ(v.audio().vl_narration_voice, "zz_nobody");
  EXPECT_EQ(v.audio().vl_narration_speed, 2.0);
  EXPECT_FALSE(v.o->has_unsaved_changes());
  EXPECT_TRUE(v.painted("Free and private: read on this computer, works offline."));
}

TEST(NarrationPanel, PickingALanguageChangesTheVoiceOnlyWhenItMust) {
  PanelFolders folders;
  struct Case {
    std::string voice;  // before
    std::optional<std::string> from;
    std::string language;
    std::string voice_after;
    std::optional<std::string> stored_language;
  };
  // A voice is kept if it suits the new language; otherwise the first one offered for that
  // language takes its place, so el_sarah becomes el_fr_louis for French while el_fr_claire stays.
  const Case cases[] = {
      {"el_sarah", std::nullopt, "French", "el_fr_louis", "fr"},  // untagged, French has its own voices
      {"el_fr_claire", std::nullopt, "French", "el_fr_claire", "fr"},  // already a French voice
      {"el_fr_claire", "fr", "English", "el_eric", std::nullopt},  // a tagged voice for English
      {"el_de_lena", "fr", "Polish", "el_pl_piotr", "pl"},  // another tag; the list's lower rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.voice + " to " + c.language);
    NarrationView v(with_audio("narration-panel-language", [&](AudioConfig& a) {
      a.vl_narration_voice = c.voice;
      a.vl_narration_language = c.from;
    }));
    v.f.click("Language");
    // The click opens the list, and this frame lays it out so that the row clicked next can be
    // found.
    v.f.frame();
    v.f.click("language " + c.language);
    EXPECT_EQ(v.audio().vl_narration_voice, c.voice_after);
    // English is stored as no language at all, not as "en".
    EXPECT_EQ(v.audio().vl_narration_language, c.stored_language);
    // The language and the voice that may follow it are one step, so a single undo brings back
    // both and never leaves a voice that does not suit the language.
    EXPECT_EQ(v.o->document.history.undo_steps().size(), 1u);
  }
}

TEST(NarrationPanel, TheLanguageHintsNameTheLanguage) {
  PanelFolders folders;
  NarrationView xx(with_audio("narration-panel-hints", [](AudioConfig& a) {
    a.vl_narration_voice = "el_sarah";
    a.vl_narration_language = "xx";
  }));
  // A code with no known name is put into the sentence as it is, and the text says that no native
  // narrators exist for it.
  EXPECT_TRUE(xx.painted("Write the script in xx: the voices read the script as written, not translated. There "
                         "are no native xx narrators yet; these voices read xx with a natural xx accent."));
  EXPECT_TRUE(xx.painted("Sarah, mature, confident. Studio quality, read online."));
  EXPECT_FALSE(xx.f.has("Download voice model") || xx.f.has("Remove download")) << "no voice model for a voice read online";

  NarrationView de(with_audio("narration-panel-hints-de", [](AudioConfig& a) {
    a.vl_narration_voice = "el_de_lena";
    a.vl_narration_language = "de";
  }));
  EXPECT_TRUE(de.painted("Write the script in German: these native German narrators read it as written, not translated."));

  NarrationView fr(with_audio("narration-panel-hints-fr", [](AudioConfig& a) {
    a.vl_narration_voice = "am_puck";
    a.vl_narration_language = " fr ";
  }));
  // With a voice of this computer the language cannot be changed here, but the stored one is still
  // named in the hint, trimmed and written out as French.
  EXPECT_FALSE(fr.f.has("Language")) << "the stock voices read English only";
  EXPECT_TRUE(fr.painted("The voices on this computer read English. Switch to ElevenLabs to narrate in French."));
  EXPECT_TRUE(fr.f.has("Remove download")) << "the tiny models stand in the models folder";
}

TEST(NarrationPanel, ASpeedDragIsOneUndoStep) {
  PanelFolders folders;
  NarrationView v(with_audio("narration-panel-speed", [](AudioConfig&) {}));
  // The rail runs from 0.7 to 1.3, so its full width is worth 0.6 and a quarter of it 0.15.
  const ui::Rect rail = v.f.control("Speed");
  // 1.0 sits in the rail's middle; a quarter of the rail to the right is 1.15.
  v.f.drag({rail.center().x, rail.center().y}, {rail.center().x + rail.width() / 4, rail.center().y});
  ASSERT_TRUE(v.audio().vl_narration_speed);
  const double speed = *v.audio().vl_narration_speed;
  EXPECT_GT(speed, 1.0);
  // A multiple of 0.05 times 20 is a whole number: 1.15 gives 23. The small tolerance allows for
  // binary rounding.
  EXPECT_NEAR(speed * 20, std::round(speed * 20), 1e-9) << "stored in steps of 0.05";
  // The drag passes through several pointer moves, and all of them together must leave one step.
  EXPECT_EQ(v.o->document.history.undo_steps().size(), 1u);
  v.o->undo();
  EXPECT_FALSE(v.audio().vl_narration_speed) << "back to no stored speed, which reads 1.0";

  // The undo put the handle back in the middle, so the drag starts there again. Two points from
  // the left end is still close enough to give exactly 0.7.
  v.f.drag({rail.center().x, rail.center().y}, {rail.min.x + 2, rail.center().y});
  EXPECT_EQ(v.audio().vl_narration_speed, 0.7);
  v.f.click("Speed Reset");
  // Reset stores 1.0 and does not clear the setting, unlike the undo above.
  EXPECT_EQ(v.audio().vl_narration_speed, 1.0);
  // The two steps are the second drag and the reset. The first drag's step was taken back and then
  // replaced.
  EXPECT_EQ(v.o->document.history.undo_steps().size(), 2u);
}

TEST(NarrationPanel, TheTakesHintsCountTheTakesOfAnotherVoice) {
  PanelFolders folders;
  // No voice is stored, so am_fenrir is the one in use. Takes a and c match it and b does not,
  // which makes 1 of 3.
  NarrationView three(with_audio("narration-panel-takes", [](AudioConfig&) {},
                                 {ai_take("a", "am_fenrir"), ai_take("b", "af_heart"), ai_take("c", "am_fenrir")}));
  EXPECT_TRUE(three.painted("1 of 3 takes use another voice."));
  EXPECT_TRUE(three.f.has("Read all"));

  NarrationView one(with_audio("narration-panel-take", [](AudioConfig&) {}, {ai_take("a", "am_fenrir")}));
  // When every take already has the voice in use, the hint names that voice instead of counting
  // others.
  EXPECT_TRUE(one.painted("1 take read by Fenrir. Select one on the timeline to change its script or voice."));
  EXPECT_TRUE(one.f.has("Read all"));

  NarrationView none(with_audio("narration-panel-no-takes", [](AudioConfig&) {}));
  EXPECT_FALSE(none.f.has("Read all"));
}

TEST(NarrationPanel, RemovingTheVoiceModelFreesItsFolderAndClearsTheError) {
  PanelFolders folders;
  const fs::path models = folders.root / "models";
  fs::remove_all(models);
  fs::create_directories(models);
  // The test deletes a model folder, so it works on a copy; the tiny models themselves are needed
  // by other tests.
  fs::copy(fs::path(VL_TINY_MODELS) / "kokoro-v1.0", models / "kokoro-v1.0", fs::copy_options::recursive);
  ::setenv("VL_WHISPER_MODELS", models.c_str(), 1);
  NarrationView v(with_audio("narration-panel-remove", [](AudioConfig&) {}));
  // An error is planted to show that removing the model clears it, since it may speak of a model
  // that is gone.
  narration_of(*v.o).error = "an earlier failure";
  v.f.click("Remove download");
  EXPECT_FALSE(fs::exists(models / "kokoro-v1.0"));
  EXPECT_FALSE(narration_of(*v.o).error);
  // The buttons follow what is on disk, and the swap is looked for in the frame after the click.
  v.f.frame();
  EXPECT_TRUE(v.f.has("Download voice model"));
  EXPECT_FALSE(v.f.has("Remove download"));
  // Files on disk are no part of the project, so removing them cannot be undone from its history.
  EXPECT_TRUE(v.o->document.history.undo_steps().empty());
}

TEST(NarrationPanel, TheProgressRowGoesWhereTheJobBelongs) {
  using jobs::narration::NarrationJobKind;
  using sidebar::ProgressPlace;
  struct Case {
    const char* name;
    NarrationJobKind kind;
    std::size_t takes;
    std::optional<vl_transcribe::DownloadProgress> progress;
    std::optional<std::string> reading, selected;
    ProgressPlace place;
  };
  // A reading belongs to the voice model while its download is short of a known total, as 5 of 10.
  // At 10 of 10, or with no total, the number of takes decides: one goes to the read row, three to
  // the takes. A selected take being read again has no row here.
  const Case cases[] = {
      {"model download", NarrationJobKind::ModelDownload, 0, std::nullopt, {}, {}, ProgressPlace::VoiceModel},
      {"a reading that downloads", NarrationJobKind::Reading, 1, vl_transcribe::DownloadProgress{5, 10}, {}, {},
       ProgressPlace::VoiceModel},
      {"a reading done downloading", NarrationJobKind::Reading, 1, vl_transcribe::DownloadProgress{10, 10}, {}, {},
       ProgressPlace::ReadRow},
      {"an unknown total", NarrationJobKind::Reading, 3, vl_transcribe::DownloadProgress{5, std::nullopt}, {}, {},
       ProgressPlace::Takes},
      {"preview", NarrationJobKind::Preview, 0, std::nullopt, {}, {}, ProgressPlace::Preview},
      {"the selected take read again", NarrationJobKind::Reading, 1, std::nullopt, "a", "a", ProgressPlace::None},
      {"another take read again", NarrationJobKind::Reading, 1, std::nullopt, "a", "b", ProgressPlace::ReadRow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    jobs::narration::NarrationState s;
    auto [tx, rx] = vl::channel<jobs::narration::NarrationMsg>();
    // The job is made from a bare channel with no worker behind it, since the place depends only
    // on its kind, its number of takes and the state's fields.
    s.job.emplace(std::move(rx), c.kind, c.takes);
    s.progress = c.progress;
    s.reading_take_id = c.reading;
    EXPECT_EQ(sidebar::progress_place(s, c.selected), c.place);
  }
  EXPECT_EQ(sidebar::progress_place(jobs::narration::NarrationState{}, std::nullopt), ProgressPlace::None);
}

TEST(NarrationPanel, AddAtReadsTheScriptIntoATakeAtThePlayhead) {
  PanelFolders folders;
  // Milliseconds become minutes, padded seconds and hundredths: 65'300 is 1 minute, 5 seconds and
  // 30 hundredths. Minutes are not padded and appear even when they are 0.
  EXPECT_EQ(editor::transport_time(65'300), "1:05.30");
  EXPECT_EQ(editor::transport_time(5'300), "0:05.30");
  EXPECT_EQ(editor::transport_time(720'000), "12:00.00");

  // One slice from 0 to 70'000 puts the playhead at 65'300 inside the recording, where time on the
  // timeline and in the source are the same. This is why the take's source start can be compared
  // with the playhead.
  Opened o = open_fixture("narration-panel-add", [](vl_project::Project& p) { slices_of(p, {{0, 70'000}}); });
  o->sidebar_section = SidebarSection::Narration;
  o->playhead = 65'300;
  EditorFrames f(o, {1280, 1600});
  f.frame();
  f.frame();
  // A blank script leaves the button inert.
  f.click("inspector Script");
  // Spaces and a line break are typed through the field like any text, so a script that is not
  // empty but blank is what gets tested.
  for (const char c : std::string("  \n ")) f.frame({ui::ev::Text{static_cast<char32_t>(c)}});
  f.click("inspector Add at");
  EXPECT_FALSE(narration_of(*o).running());

  // Setting the script directly replaces the blanks typed above.
  narration_of(*o).script = "Hello world.";
  f.frame();
  f.click("inspector Add at");
  ASSERT_TRUE(narration_of(*o).running());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  // The reading runs beside the interface and its messages are taken in by the frames, so the loop
  // must keep drawing; sleeping alone would never end the job.
  while (narration_of(*o).running() && std::chrono::steady_clock::now() < deadline) {
    f.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(narration_of(*o).running());
  // The error is dereferenced only when the assertion fails, which is when there is one.
  ASSERT_FALSE(narration_of(*o).error) << *narration_of(*o).error;
  const auto& vos = o->project().scenes.front().voice_overs;
  ASSERT_EQ(vos.size(), 1u);
  EXPECT_EQ(vos[0].source_start_ms, 65'300);
  EXPECT_EQ(vl_project::kokoro_voice_id(vos[0]), "am_fenrir");
  // The new take is selected at once, and adding and selecting it together count as a single undo
  // step.
  EXPECT_EQ(o->document.selection.voice_over(), vos[0].id);
  EXPECT_EQ(o->status->text, "Added the narration");
  EXPECT_EQ(o->document.history.undo_steps().size(), 1u);
}

TEST(VoiceList, OpensOnTheSideOfTheCurrentVoice) {
  PanelFolders folders;
  struct Case {
    std::string voice;
    bool online;
  };
  // An id that no list knows opens the side of this computer, which is also where the fallback
  // voice is.
  for (const Case& c : {Case{"el_sarah", true}, Case{"el_my_voice", true}, Case{"am_fenrir", false},
                       Case{"my_voice", false}, Case{"zz_nobody", false}}) {
    SCOPED_TRACE(c.voice);
    // The studio voice is known only after its name was set, so this comes before the editor is
    // opened.
    if (c.voice == "el_my_voice") vl_tts::voices::set_elevenlabs_my_voice("Anna studio");
    Opened o = open_fixture("voice-list-side");
    ViewFrames f(*o, SidebarSection::Narration);
    std::optional<std::string> picked;
    f.draw = [&](ui::Context& ctx) { picked = panels::voice_list(ctx, o->view(), {"test", c.voice, false, false, {}}); };
    f.frame();
    // Sarah stands for the online side and Fenrir for the other, so exactly one of the two may
    // show.
    EXPECT_EQ(f.has("voice Sarah"), c.online);
    EXPECT_EQ(f.has("voice Fenrir"), !c.online);
    EXPECT_FALSE(picked);
    // The name is shared by the whole program, so it is cleared again before the next case or test
    // runs.
    vl_tts::voices::set_elevenlabs_my_voice(std::nullopt);
  }
}

TEST(VoiceList, TheInspectorsSideChangeOnlyShowsTheOtherSideUntilTheVoiceChanges) {
  PanelFolders folders;
  Opened o = open_fixture("voice-list-memory");
  ViewFrames f(*o, SidebarSection::Narration);
  std::string current = "am_fenrir";
  std::vector<std::string> picks;
  // The caller only records what the list answers and leaves `current` alone, so the side shown
  // between frames comes from the list's own memory.
  f.draw = [&](ui::Context& ctx) {
    if (auto p = panels::voice_list(ctx, o->view(), {"inspector", current, false, true, "fr"})) picks.push_back(*p);
  };
  f.frame();
  f.click("ElevenLabs");
  f.frame();
  // Changing the side is not a choice of voice here, so nothing is answered until a voice is
  // clicked.
  EXPECT_TRUE(picks.empty());
  EXPECT_TRUE(f.has("voice Louis")) << "the French voices";
  EXPECT_FALSE(f.has("voice Sarah"));
  f.click("voice Camille");
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0], "el_fr_camille");
  // Both this voice and the one before it belong to this computer, so it is the change itself that
  // ends the remembered side and brings the list back to the current voice's.
  current = "am_puck";  // another voice: the memory no longer holds
  f.frame();
  EXPECT_TRUE(f.has("voice Puck"));
}

TEST(VoiceList, InThePanelASideChangePicksThatSidesFirstVoice) {
  PanelFolders folders;
  NarrationView v(with_audio("voice-list-panel", [](AudioConfig& a) { a.vl_narration_language = "fr"; }));
  v.f.click("ElevenLabs");
  // With French stored, the first voice of the online side is the first French one, not the first
  // in the whole list.
  EXPECT_EQ(v.audio().vl_narration_voice, "el_fr_louis");
  v.f.frame();
  v.f.click("On this computer");
  // The way back picks am_fenrir, although the stored language is still French, which this side's
  // voices do not read.
  EXPECT_EQ(v.audio().vl_narration_voice, "am_fenrir");
  v.f.frame();
  v.f.click("voice Nicole");
  EXPECT_EQ(v.audio().vl_narration_voice, "af_nicole");
  // Two changes of side and one click on a voice each stored a voice, so each is a step of its
  // own.
  EXPECT_EQ(v.o->document.history.undo_steps().size(), 3u);
}

TEST(VoiceList, TheOwnVoiceChipAnswersOnlyWhenAnotherVoiceIsCurrent) {
  struct Case {
    std::string current;
    bool answers;
  };
  // Ids are compared letter by letter, so the same id in capitals counts as another voice and the
  // chip still answers.
  for (const Case& c : {Case{"EL_MY_VOICE", true}, Case{"am_fenrir", true}, Case{"el_my_voice", false}}) {
    SCOPED_TRACE(c.current);
    vorelle::testing::KitFrames k;
    std::optional<std::string> picked;
    ui::RecordingPainter rec;
    k.body = [&](ui::Context& ctx) {
      rec.shapes.clear();
      widgets::PaintInto into(rec);
      // The answer lasts for one frame only, so it is kept here and not overwritten by the empty
      // answers of later frames.
      if (auto p = panels::yours_heading(ctx, {"el_my_voice", "Anna studio"}, c.current)) picked = p;
    };
    k.frame();
    ui::Rect chip;
    // The chip is found by its painted outline: a stroked rectangle at least 30 high. If several
    // match, the last one painted is taken.
    for (const auto& r : rec.all<ui::shape::StrokeRect>())
      if (r.rect.height() >= 30) chip = r.rect;
    k.click(chip.center());
    // A click on the chip of the voice already in use gives no answer, so it cannot cause a
    // needless change.
    EXPECT_EQ(picked.has_value(), c.answers);
    if (c.answers) {
      EXPECT_EQ(*picked, "el_my_voice");
    }
  }
}

}  // namespace
}  // namespace vorelle::editor::testing
