// The My voice panel over real voice folders: which chip is the narration's, what a chip, a
// pending voice and "Add a voice" answer, renaming, the studio section's states, and the inert
// chips while a voice is made.
#include "support/my_voice_frames.h"

#include "vl_services/my_voice.h"
#include "vl_tts/voices.h"

#include <gtest/gtest.h>

namespace vorelle::voice::panel_tests {
namespace {

namespace store = vl_services::my_voice;
using MyVoicePanel = testing::MyVoiceFrames;

constexpr const char* kAnna = R"({"name":"Anna","createdAt":"2025-01-01T00:00:00Z","seconds":21.4})";
constexpr const char* kBen = R"({"name":"Ben","createdAt":"2025-02-01T00:00:00Z","seconds":12})";

TEST_F(MyVoicePanel, TheCurrentVoicePendingVoicesAndChipClicks) {
  draw_panel();
  f.frame();
  EXPECT_TRUE(shows("Yours"));
  EXPECT_TRUE(shows("Add a voice"));
  EXPECT_NE(std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.starts_with("Narrate in your own voice"); }),
            texts.end());

  add_voice("1", kAnna);
  add_voice("2", kBen);
  struct Case {
    std::string current;
    bool block;  // the voice row shows
    std::string seconds;
  };
  const Case cases[] = {{"my_voice", true, "21 s of voice \u00b7 on this computer"},
                        {"my_voice:2", true, "12 s of voice \u00b7 on this computer"},
                        {"my_voice:gone", false, ""},
                        {"af_heart", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    current = c.current;
    f.frame();
    EXPECT_EQ(has("my voice rename"), c.block);
    if (c.block) {
      EXPECT_TRUE(shows(c.seconds));
    }
  }

  // A pending voice is taken once: returned when it differs from the current one.
  current = "my_voice:1";
  form().pending_voice = "my_voice:1";
  f.frame();
  EXPECT_FALSE(form().pending_voice);
  EXPECT_FALSE(result);
  form().pending_voice = "my_voice:2";
  f.frame();
  EXPECT_EQ(result, "my_voice:2");
  EXPECT_TRUE(shows("12 s of voice \u00b7 on this computer")) << "its chip is the chosen one in the same frame";
  f.frame();
  EXPECT_FALSE(result);

  current = "my_voice:2";
  f.frame();
  results.clear();
  const ui::Rect chips = control("my voice chips");
  f.click({chips.min.x + 20, chips.center().y});  // the first chip, Anna's
  EXPECT_EQ(results, std::vector<std::string>{"my_voice:1"});
}

TEST_F(MyVoicePanel, AddAVoiceOpensTheFormAndForgetsTheVoiceToReplace) {
  add_voice("1", kAnna);
  current = "my_voice:1";
  draw_panel();
  click("my voice make again");
  EXPECT_TRUE(form().open);
  EXPECT_EQ(form().replace_id, "my_voice:1");
  EXPECT_EQ(form().name, "Anna");
  f.frame();
  EXPECT_TRUE(shows("Making Anna again from other recordings."));
  form().open = false;
  f.frame();
  const ui::Rect chips = control("my voice chips");
  // "Add a voice" follows Anna's chip on the first line.
  const float add_x = chips.min.x + 44 + 6 + 30;
  f.frame({ui::ev::PointerMoved{{add_x, chips.center().y}}});
  f.click({add_x, chips.center().y});
  EXPECT_TRUE(form().open);
  EXPECT_FALSE(form().replace_id);
  EXPECT_TRUE(has("my voice form")) << "the form shows in the same frame";
}

TEST_F(MyVoicePanel, RenamingCutsTheNameAndABlankNameIsMyVoice) {
  add_voice("1", kAnna);
  current = "my_voice:1";
  draw_panel();
  struct Case {
    std::string typed, stored;
  };
  const Case cases[] = {{std::string(45, 'x'), std::string(40, 'x')}, {"   ", "My voice"}, {" Anna ", "Anna"},
                        {" Cleo", "Cleo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(store::rename_voice("my_voice:1", "Anna"));
    click("my voice rename");
    f.frame();
    ASSERT_TRUE(has("my voice rename field"));
    f.frame();  // the field takes the keyboard focus
    f.frame();
    // Whatever the field selected on focus: to its end, the old name rubbed out, the new typed.
    for (const int k : {ui::key::End, ui::key::Backspace, ui::key::Backspace, ui::key::Backspace, ui::key::Backspace,
                        ui::key::Backspace}) {
      f.frame({ui::ev::Key{k, true}});
      f.frame({ui::ev::Key{k, false}});
    }
    type(c.typed);
    f.frame({ui::ev::Key{ui::key::Enter, true}});
    f.frame({ui::ev::Key{ui::key::Enter, false}});
    f.frame();
    EXPECT_FALSE(has("my voice rename field"));
    EXPECT_EQ(store::find("my_voice:1")->name, c.stored);
  }
}

TEST_F(MyVoicePanel, TheStudioSectionFollowsTheStudioVoice) {
  add_voice("1", kAnna);
  add_voice("2", kBen);
  current = "my_voice:1";
  draw_panel();
  vl_tts::voices::set_elevenlabs_my_voice(std::nullopt);
  f.frame();
  EXPECT_FALSE(shows("Studio quality")) << "not offered without the backend's word";

  store::StudioVoice::save("my_voice:1", "Anna studio");
  vl_tts::voices::set_elevenlabs_my_voice("Anna studio");
  f.frame();
  EXPECT_TRUE(shows("Studio quality"));
  results.clear();
  click("my voice use studio");
  EXPECT_EQ(results, std::vector<std::string>{"el_my_voice"});

  // Another voice: offered only while the backend offers it; a running job shows its line.
  current = "my_voice:2";
  f.frame();
  EXPECT_FALSE(shows("Studio quality"));
  auto [tx, rx] = vl::channel<jobs::StudioOutcome>();
  form().studio_job.emplace(std::move(rx));
  f.frame();
  EXPECT_TRUE(shows("ElevenLabs is working on your studio voice\u2026"));
  form().studio_job.reset();
  form().studio_message = "ElevenLabs needs this computer's id, which could not be read";
  current = "my_voice:1";
  f.frame();
  EXPECT_TRUE(shows("ElevenLabs needs this computer's id, which could not be read"));
  vl_tts::voices::set_elevenlabs_my_voice(std::nullopt);
}

TEST_F(MyVoicePanel, WhileAVoiceIsMadeTheChipsAndTheRowDoNotReact) {
  add_voice("1", kAnna);
  add_voice("2", kBen);
  current = "my_voice:1";
  draw_panel();
  auto [tx, rx] = vl::channel<jobs::MyVoiceMsg>();
  form().job.emplace(std::move(rx));
  f.frame();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.starts_with("Making your voice"); }));
  results.clear();
  const ui::Rect chips = control("my voice chips");
  f.click({chips.min.x + 44 + 6 + 20, chips.center().y});  // Ben's chip
  click("my voice delete");
  f.frame();
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(shows("21 s of voice \u00b7 on this computer")) << "no question asked";
  form().job_stage = jobs::kIdleStage;  // the job no longer counts as busy
  click("my voice delete");
  f.frame();
  EXPECT_TRUE(shows("Delete Anna?"));
}

}  // namespace
}  // namespace vorelle::voice::panel_tests
