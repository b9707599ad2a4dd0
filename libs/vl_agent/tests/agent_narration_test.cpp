// add_narration and update_narration against the scripted host: which voice reads (the panel's
// narrator unless the user asked for a voice), in which language and at which speed, where the
// take goes and what the model is told.

#include "item_tool_checks.h"
#include "vl_agent/item_tools.h"
#include "vl_agent/narration.h"
#include "vl_agent/testing/fake_host.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <memory>

namespace narration_test {

namespace pj = vl_json;
using vl_agent::testing::call_tool;
using vl_agent::testing::expect_refused;
using vl_agent::testing::FakeHost;
using vl_agent::testing::ProjectBuilder;
using vl_agent::testing::tool_context_of;
using vl_agent::tools::ToolContext;

// Runs the narration tools on a ten-second project against a fake host that logs each reading and
// hands back a scripted take. `narrated` builds the pair, with the context and the struct sharing
// one host, so a test can swap the take between calls and read the log through `spoken`. The log
// line holds text, voice, speed and language in that order, which lets the tests compare what the
// host was asked with what the model is told and what the project stores. Voice choice comes
// first, then language and speed, then placing a new take and reading an old one again.
struct Narrated {
  ToolContext context;
  std::shared_ptr<FakeHost> host;
};

// 10 s of one slice from source 5 s on, a host whose takes last `take_ms`, and the given voices.
Narrated narrated(const char* options = "{}", double take_ms = 2000) {
  // Timeline time 0 is source time 5000, so the source times stored with a take are 5000 ahead of
  // the timeline at normal speed.
  Narrated n{tool_context_of(ProjectBuilder().slice("a", 5000, 15000).build()), std::make_shared<FakeHost>()};
  // `options` must be valid JSON, as the parse result is dereferenced without a check.
  n.host->options_value = std::move(*pj::parse(options));
  n.host->take = vl_agent::NarrationTake{"take-1.wav", take_ms};
  n.context.host = n.host;
  return n;
}

// The "speak ..." call the host got last, or "" when it was not asked to read.
std::string spoken(const Narrated& n) {
  // Searched from the back, because the log keeps growing when a test calls the tools several
  // times on one host.
  for (auto it = n.host->calls.rbegin(); it != n.host->calls.rend(); ++it)
    if (it->starts_with("speak ")) return *it;
  return "";
}

// The second piece uses the delimiter j because "Xavier (Spanish)" puts a closing parenthesis
// right before a quote, which would end a plain raw string there.
const char* const kOwnVoices =
    R"({"myVoices":[{"voice":"my_voice:1","name":"Podcast"},{"voice":"my_voice:2","name":"Desk"}],)"
    R"j("cloudVoices":[{"voice":"el_xavier","name":"Xavier (Spanish)","language":"es"},)j"
    R"({"voice":"el_jon","name":"Jon","language":"en"}]})";

TEST(AgentNarration, TheModelsVoiceReadsOnlyWhenTheUserAskedForOne) {
  // The word "voice" alone in a request asks for one, but "voice-over", "Voiceover" and "VOICE
  // OVER" do not, so those rows keep the panel's narrator. An accent, or the name of the voice the
  // model chose, counts as asking. A blank request gives nothing to judge by and lets the model's
  // voice stand, and a blank voice from the model leaves the panel's.
  const struct {
    const char* request;
    const char* panel;  // "" for no narrator chosen in the panel
    const char* voice;
    const char* reads;
  } cases[] = {
      {"narrate the intro", "am_puck", "el_brian", "am_puck"},
      {"narrate the intro", "", "el_brian", "el_brian"},
      {"make a voice-over for the intro", "af_bella", "el_brian", "af_bella"},
      {"add a Voiceover and a VOICE OVER", "af_bella", "el_brian", "af_bella"},
      {"use a female voice", "af_bella", "el_brian", "el_brian"},
      {"read it with a British accent!", "af_bella", "el_george", "el_george"},
      {"read it with Brian", "af_bella", "el_brian", "el_brian"},
      {"read it with Xavier", "af_bella", "el_xavier", "el_xavier"},  // the name before " ("
      {"read take 3 again", "af_bella", "my_voice:3", "af_bella"},    // a one-byte candidate never matches
      {"   ", "af_bella", "el_brian", "el_brian"},
      {"narrate the intro", "am_puck", "  ", "am_puck"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.request) + " / " + k.voice);
    Narrated n = narrated(kOwnVoices);
    n.context.request_text = k.request;
    // The panel's voice is set only for rows that name one; the others keep the project as built.
    if (*k.panel) n.context.project.config.audio.vl_narration_voice = k.panel;
    auto r = call_tool(n.context, "add_narration",
                       R"({"text":"Hello there.","start_ms":0,"voice":")" + std::string(k.voice) + R"("})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_NE(r->content.find(R"("voice":")" + std::string(k.reads) + R"(")"), std::string::npos) << r->content;
    // The space after the id makes the whole id match, so my_voice does not pass for my_voice:1.
    EXPECT_TRUE(spoken(n).starts_with("speak Hello there. " + std::string(k.reads) + " ")) << spoken(n);
  }
}

TEST(AgentNarration, VoicesResolveByIdNameOrShortName) {
  // Names match in any case, and so does the part of an id after its prefix: ERIC gives el_eric.
  // The user's own voice named "heart" wins over the built-in af_heart. Plain my_voice means the
  // panel's narrator if that is one of the user's own voices, else the first in their list: with
  // my_voice:2 in the panel it gives my_voice:2, with am_puck it gives my_voice:1.
  const struct {
    const char* options;
    const char* panel;
    const char* voice;
    const char* reads;  // or the error text
    bool ok;
  } cases[] = {
      {"{}", "", "Heart", "af_heart", true},
      {"{}", "", "ERIC", "el_eric", true},
      {"{}", "", "voice", "my_voice", true},
      {R"({"myVoices":[{"voice":"my_voice:7","name":"heart"}]})", "", "Heart", "my_voice:7", true},
      {kOwnVoices, "", "desk", "my_voice:2", true},
      {kOwnVoices, "", "jon", "el_jon", true},
      {kOwnVoices, "", "el_jon", "el_jon", true},
      {kOwnVoices, "my_voice:2", "my_voice", "my_voice:2", true},
      {kOwnVoices, "am_puck", "my_voice", "my_voice:1", true},
      {kOwnVoices, "", "", "am_fenrir", true},
      {kOwnVoices, "el_unlisted", "", "am_fenrir", true},  // a panel voice nobody knows is none
      {"{}", "", "my_voice", "the user has not made their voice yet: they can under Narration \u2192 My voices", false},
      {kOwnVoices, "", "Grandpa", "unknown voice Grandpa; the user's own voices are Podcast, Desk", false},
      {"{}", "", " Grandpa ", "unknown voice Grandpa", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.options) + " / " + k.voice);
    // The request text is left unset, so the panel's narrator does not override the voice given in
    // the call.
    Narrated n = narrated(k.options);
    if (*k.panel) n.context.project.config.audio.vl_narration_voice = k.panel;
    const std::string input = R"({"text":"Hi.","start_ms":0,"voice":")" + std::string(k.voice) + R"("})";
    if (!k.ok) {
      expect_refused(n.context, "add_narration", input, k.reads);
      // A voice that cannot be resolved has to be refused before the host is asked to read
      // anything.
      EXPECT_EQ(spoken(n), "");
      continue;
    }
    auto r = call_tool(n.context, "add_narration", input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(spoken(n).starts_with("speak Hi. " + std::string(k.reads) + " ")) << spoken(n);
  }
}

TEST(AgentNarration, LanguagesAndSpeeds) {
  // English reaches the host as "-", whether it comes from the call or from the panel, and " EN "
  // in the call overrides a panel set to "de". Codes are trimmed and lower-cased, and three
  // letters pass as well. A language that is not a string counts as not given, so 7 leaves the
  // panel's "de". A null speed means 1.
  const struct {
    const char* args;  // added to text, start_ms and voice
    const char* panel_language;
    const char* speak_tail;  // speed and language as the host got them, or the error text
    bool ok;
  } cases[] = {
      {R"("language":"ES")", "", "1.000000 es", true},
      {R"("language":" EN ")", "de", "1.000000 -", true},
      {R"("language":"eng")", "", "1.000000 eng", true},
      {R"("language":"")", "de", "1.000000 -", true},
      {R"("language":7)", "de", "1.000000 de", true},
      {"", "fr", "1.000000 fr", true},
      {"", " en ", "1.000000 -", true},
      {R"("speed":1.8)", "", "1.800000 -", true},
      {R"("speed":0.5)", "", "0.500000 -", true},
      {R"("speed":null)", "", "1.000000 -", true},
      {R"("language":"english")", "", "`language` is a two-letter language code (\"es\", \"de\", \"ja\"), not english",
       false},
      {R"("language":"e1")", "", "`language` is a two-letter language code (\"es\", \"de\", \"ja\"), not e1", false},
      {R"("speed":0.4)", "", "`speed` is 0.7\u20131.3 (1 = normal)", false},
      {R"("speed":2.5)", "", "`speed` is 0.7\u20131.3 (1 = normal)", false},
      {R"("speed":"fast")", "", "`speed` must be a number", false},
      // The language's error comes before the speed's.
      {R"("speed":"fast","language":"e1")", "",
       "`language` is a two-letter language code (\"es\", \"de\", \"ja\"), not e1", false},
  };
  for (const auto& k : cases) {
    // Names the row by its arguments, since many rows share the same expected text.
    SCOPED_TRACE(k.args);
    Narrated n = narrated();
    if (*k.panel_language) n.context.project.config.audio.vl_narration_language = k.panel_language;
    std::string input = R"({"text":"Hi.","start_ms":0,"voice":"am_puck")";
    if (*k.args) input += std::string(",") + k.args;
    input += "}";
    if (!k.ok) {
      expect_refused(n.context, "add_narration", input, k.speak_tail);
      continue;
    }
    auto r = call_tool(n.context, "add_narration", input);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(spoken(n), "speak Hi. am_puck " + std::string(k.speak_tail));
    // The speed is printed with six decimals, so "1.000000 " takes nine characters and the
    // language starts at index 9.
    const std::string language = std::string(k.speak_tail).substr(9);
    // The host's "-" is told to the model as "en", so the answer always names a language.
    EXPECT_NE(r->content.find(R"("language":")" + (language == "-" ? "en" : language) + R"(")"), std::string::npos)
        << r->content;
  }

  // A service voice reads in its own language unless one is given; the panel's speed is held to 0.7..1.3.
  Narrated n = narrated(kOwnVoices);
  // Only the panel's speed is pulled into range: 1.5 is read at 1.3 here and 0.2 at 0.7 below,
  // without an error. A speed given in the call is passed on unchanged, as with 1.8 above, or
  // refused.
  n.context.project.config.audio.vl_narration_speed = 1.5;
  ASSERT_TRUE(call_tool(n.context, "add_narration", R"({"text":"Hola.","start_ms":0,"voice":"el_xavier"})"));
  EXPECT_EQ(spoken(n), "speak Hola. el_xavier 1.300000 es");
  n.context.project.config.audio.vl_narration_speed = 0.2;
  n.context.project.config.audio.vl_narration_language = "fr";
  ASSERT_TRUE(call_tool(n.context, "add_narration", R"({"text":"Hi.","start_ms":0,"voice":"el_jon"})"));
  EXPECT_EQ(spoken(n), "speak Hi. el_jon 0.700000 fr");  // "en" of the service voice is English: the panel's
}

TEST(AgentNarration, AddNarrationPlacesTheTakeAndTellsWhereItEnds) {
  Narrated n = narrated("{}", 5000);
  // Source 5000 to 25000 at a scale of 0.5 still fills ten seconds of timeline, so each timeline
  // millisecond covers two of source.
  n.context.project.scenes[0].slices[0].source_end_ms = 25000;
  n.context.project.scenes[0].slices[0].time_scale = 0.5;  // 20 s of source in 10 s
  auto r = call_tool(n.context, "add_narration", R"({"text":"  Welcome to the demo.  ","start_ms":8000.4})");
  ASSERT_TRUE(r) << r.error();
  // Read only before the next add_narration, because adding another take can leave this reference
  // dangling.
  const vl_project::VoiceOver& take = n.context.project.scenes[0].voice_overs.back();
  // The take starts at 8000.4 and lasts 5000, so the answer rounds to 8000 and 13000. The video
  // ends at 10000, which makes the 3.0 s in the note. The answer gives the take's full end, the
  // summary the point where it is cut.
  EXPECT_EQ(r->content, R"({"id":")" + take.id +
                            R"(","startMs":8000.0,"endMs":13000.0,"voice":"am_fenrir","language":"en","note":"The )"
                            R"(narration runs 3.0 s past the end of the video and is cut there; shorten the text, )"
                            R"(speed it up, or start it earlier."})");
  EXPECT_EQ(r->summary, "Narration 0:08.0 \u2013 0:10.0");
  EXPECT_EQ(spoken(n), "speak Welcome to the demo. am_fenrir 1.000000 -");
  // The start is stored unrounded and in source time: 8000.4 / 0.5 = 16000.8, added to the slice's
  // source start of 5000.
  EXPECT_DOUBLE_EQ(take.source_start_ms, 5000 + 16000.8);
  EXPECT_EQ(take.file_name, "take-1.wav");
  EXPECT_EQ(take.voiceover_duration_ms, 5000);
  EXPECT_EQ(pj::print_compact(take.source), R"({"type":"kokoro","text":"Welcome to the demo.","voiceId":"am_fenrir"})");
  EXPECT_FALSE(take.hide_recording);
  EXPECT_EQ(take.attach_mode, "first-frame");

  r = call_tool(n.context, "add_narration", R"({"text":"Short.","start_ms":1000})");
  ASSERT_TRUE(r) << r.error();
  // 1000 + 5000 = 6000 lies within the ten seconds, so the answer has no note.
  EXPECT_EQ(r->content.find("note"), std::string::npos);
  EXPECT_EQ(r->summary, "Narration 0:01.0 \u2013 0:06.0");

  expect_refused(n.context, "add_narration", R"({"text":"  ","start_ms":0})", "`text` is required");
  expect_refused(n.context, "add_narration", R"({"text":7,"start_ms":0})", "`text` is required");
  expect_refused(n.context, "add_narration", R"({"text":"Hi."})", "`start_ms` must be a number");
  // The end of the timeline is not on it: 10000 is refused on a video of exactly 10000 ms. A
  // negative start is refused too, and shown as 0:00.0.
  expect_refused(n.context, "add_narration", R"({"text":"Hi.","start_ms":10000})",
                 "0:10.0 is not on the timeline (it is 0:10.0 long)");
  expect_refused(n.context, "add_narration", R"({"text":"Hi.","start_ms":-1})",
                 "0:00.0 is not on the timeline (it is 0:10.0 long)");
  // What the host reports as the reason reaches the model unchanged, and the refused call must not
  // leave a take behind.
  n.host->take = vl::Err(std::string("the voice model could not be downloaded"));
  expect_refused(n.context, "add_narration", R"({"text":"Hi.","start_ms":0})",
                 "the voice model could not be downloaded");
  n.context.host.reset();
  expect_refused(n.context, "add_narration", R"({"text":"Hi.","start_ms":0})", "not available here (no editor)");
}

TEST(AgentNarration, UpdateNarrationReadsTheTakeAgainKeepingWhatItIsNotGiven) {
  // 4000 ms is twice the old take's length, and from timeline 6000 it ends exactly at 10000, the
  // end of the video, so the first update gets no note.
  Narrated n = narrated(kOwnVoices, 4000);
  n.context.project.config.audio.vl_narration_voice = "af_bella";
  // These words do not ask for a voice, so the panel's narrator stands in for any voice the model
  // names below.
  n.context.request_text = "say it differently";
  // Source time 11000 is timeline 6000, because the slice starts at source 5000.
  vl_project::VoiceOver take = vl_agent::items::narration_voice_over(11000, 2000, "old.wav", "Old words.", "el_eric");
  take.id = "n1";
  // Values set by hand, so that an update which rebuilt the take instead of editing it would lose
  // them and fail the comparison.
  take.volume = 0.4;
  take.boost_db = 6;
  take.is_disabled = true;
  take.layer = 2;
  take.file_offset_ms = 300;
  take.extra.insert("vlNote", "kept");
  vl_project::VoiceOver mic;
  mic.id = "mic";
  mic.source = pj::Object{{"type", "microphone"}};
  n.context.project.scenes[0].voice_overs = {take, mic};

  // Only "language": null is a change: the same words, the same voice, the panel's language.
  // Called past the entry, whose repacking of the audio lanes would move the take's lane.
  n.context.project.config.audio.vl_narration_language = "de";
  auto answer =
      vl_agent::items::run_item_tool(n.context, "update_narration", *pj::parse(R"({"id":"n1","language":null})"));
  // The outer value says whether the name is one of the item tools at all; the result inside says
  // whether the call worked.
  ASSERT_TRUE(answer);
  auto r = std::move(*answer);
  ASSERT_TRUE(r) << r.error();
  // With no voice in the call the take keeps its own el_eric, even though the panel's narrator is
  // af_bella.
  EXPECT_EQ(spoken(n), "speak Old words. el_eric 1.000000 de");
  EXPECT_EQ(r->content, R"({"id":"n1","startMs":6000.0,"endMs":10000.0,"voice":"el_eric","language":"de"})");
  EXPECT_EQ(r->summary, "Narration at 0:06.0 read again");
  // Only the file, its length, the offset into it and the source record may change. The offset of
  // 300 belonged to the old file, so it goes back to 0 for the new one.
  vl_project::VoiceOver expected = take;
  expected.file_name = "take-1.wav";
  expected.voiceover_duration_ms = 4000;
  expected.file_offset_ms = 0;
  expected.source = vl_agent::items::narration_source("Old words.", "el_eric");
  EXPECT_EQ(n.context.project.scenes[0].voice_overs[0], expected);

  // New words; a voice the request did not ask for gives the panel's narrator.
  n.host->take = vl_agent::NarrationTake{"take-2.wav", 6000};
  // el_brian was not asked for, so af_bella reads. The start stays at 6000 and the new 6000 ms end
  // at 12000, 2.0 s past the video's end.
  r = call_tool(n.context, "update_narration", R"({"id":"n1","text":" New words. ","voice":"el_brian","speed":1.2})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(spoken(n), "speak New words. af_bella 1.200000 de");
  EXPECT_EQ(r->content, R"({"id":"n1","startMs":6000.0,"endMs":12000.0,"voice":"af_bella","language":"de","note":)"
                        R"("The narration now runs 2.0 s past the end of the video and is cut there."})");
  // The stored volume survives a second reading as well, this time through the usual entry.
  EXPECT_EQ(n.context.project.scenes[0].voice_overs[0].volume, 0.4);

  const std::string nothing = "give the new text, voice, speed or language";
  expect_refused(n.context, "update_narration", R"({"text":"Hi."})",
                 "`id` is required (a voice-over from get_project)");
  // Ids are compared with case, so N1 does not find n1.
  expect_refused(n.context, "update_narration", R"({"id":"N1","text":"Hi."})", "no voice-over N1");
  expect_refused(n.context, "update_narration", R"({"id":"mic","text":"Hi."})",
                 "that take was recorded with a microphone, not read by an AI voice; only narration takes can be "
                 "read again");
  expect_refused(n.context, "update_narration", R"({"id":"n1"})", nothing);
  // Blank text, a null speed and a voice that is not a string all count as not given, so nothing
  // is left to change. A null language differs: it asks for the panel's language, as in the first
  // update.
  expect_refused(n.context, "update_narration", R"({"id":"n1","text":"   ","speed":null,"voice":3})", nothing);
  expect_refused(n.context, "update_narration", R"({"id":"n1","speed":"x"})", "`speed` must be a number");
  expect_refused(n.context, "update_narration", R"({"id":"n1","speed":3})", "`speed` is 0.7\u20131.3 (1 = normal)");
  // The voice makes this a real change, so the call gets past the check above and then fails on
  // the blank text; the old words are not used in its place.
  expect_refused(n.context, "update_narration", R"({"id":"n1","text":"   ","voice":"af_heart"})",
                 "this take has no text to read; give `text`");
  n.context.host.reset();
  // A speed of 1 counts as a change even though it is the normal speed, so the call gets as far as
  // looking for the host.
  expect_refused(n.context, "update_narration", R"({"id":"n1","speed":1})", "not available here (no editor)");
}

}  // namespace narration_test
