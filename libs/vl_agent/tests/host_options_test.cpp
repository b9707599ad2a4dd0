// The options a turn's host offers the agent, built from inputs, the music library, the user's
// voices, the voice catalogue and the package's assets folder; and the inputs taken from an
// opened editing session.
#include "host_fixture.h"
#include "package_fixture.h"
#include "vl_json/print.h"
#include "vl_services/host/agent_options.h"
#include "vl_session/edit_session.h"
#include "vl_tts/voices.h"

#include <gtest/gtest.h>

namespace vl_services::host {
namespace {

namespace fs = std::filesystem;
using music::TrackKind;
using testing::HostWorld;
using testing::track;

// A missing key gives text that is not JSON, so it cannot be mistaken for a key that is present
// with the value null.
std::string compact(const vl_json::Value* v) { return v ? vl_json::print_compact(*v) : "(missing)"; }

TEST(HostOptions, KeysInTheirOrderWithTheRecordingsFacts) {
  HostWorld w;
  HostInputs in = w.inputs();
  in.backgrounds = {"macOS/dark.jpg"};
  in.has_system_audio = true;
  in.has_camera = true;
  // The second argument holds the preset names. They are passed in reverse alphabetical order to
  // show that the order given is kept.
  const vl_json::Value options = agent_options(in, {"B", "A"});
  // Members are collected in the order they are stored, so the comparison fails on a moved key as
  // well as on a missing or extra one.
  std::vector<std::string> keys;
  for (const auto& m : options.as_object()) keys.push_back(m.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"wallpapers", "music", "favoriteMusic", "myVoices", "cloudVoices",
                                            "narrationLanguage", "narrationVoice", "cursorSets", "cameraLooks",
                                            "presets", "recordedAudio", "hasCamera", "hasTranscript"}));
  EXPECT_EQ(compact(options.find("wallpapers")), R"(["macOS/dark.jpg"])");
  EXPECT_EQ(compact(options.find("presets")), R"(["B","A"])");
  EXPECT_EQ(compact(options.find("recordedAudio")), R"(["systemAudio"])");
  EXPECT_EQ(compact(options.find("hasCamera")), "true");
  EXPECT_EQ(compact(options.find("hasTranscript")), "false");
  EXPECT_EQ(compact(options.find("narrationVoice")), "null");
  EXPECT_EQ(compact(options.find("cursorSets")),
            R"([{"id":"macos-tahoe","label":"Regular"},{"id":"macos","label":"Classic"},{"id":"light","label":"Light"},)"
            R"({"id":"pixel","label":"Pixel"},{"id":"dot","label":"Dot"},{"id":"touch","label":"Hand"}])");
  // The microphone is switched on last but listed first: the order is fixed and does not depend on
  // the inputs.
  in.has_microphone = true;
  EXPECT_EQ(compact(agent_options(in, {}).find("recordedAudio")), R"(["microphone","systemAudio"])");
}

TEST(HostOptions, NarrationLanguageIsATwoOrThreeLetterLowerCaseCodeOtherThanEnglish) {
  struct Case {
    std::optional<std::string> stored;
    std::optional<std::string> offered;
  };
  // Blanks around the code are trimmed, but upper case is refused, not converted: " de " gives
  // "de" and "DE" gives nothing. "en" gives nothing either, just like an unset language.
  for (const Case& c : {Case{" de ", "de"}, Case{"fil", "fil"}, Case{"en", std::nullopt}, Case{"DE", std::nullopt},
                        Case{"d", std::nullopt}, Case{"d1", std::nullopt}, Case{"deut", std::nullopt},
                        Case{std::nullopt, std::nullopt}})
    EXPECT_EQ(narration_language(c.stored), c.offered) << c.stored.value_or("(unset)");
}

TEST(HostOptions, FavouritesByLicenceAndTheCatalogueTracksFavouriteFlag) {
  HostWorld w;
  HostInputs in = w.inputs();
  in.background_audio = {"lofi/Rain.mp3", "lofi/Sun.mp3"};
  // The inputs do not carry the library; agent_options reads what is saved here, so this has to
  // come first.
  music::Library::save({{track("1", "Attribution", TrackKind::Jamendo, w.hosts.licence("by")),
                         track("2", "Non-commercial", TrackKind::Jamendo, w.hosts.licence("by-nc")),
                         track("3", "No link", TrackKind::Jamendo),
                         track("file:mine.mp3", "Mine", TrackKind::Own, std::nullopt, "mine.mp3"),
                         track("file:theirs.mp3", "Theirs", TrackKind::Own, w.hosts.licence("by-sa"), "theirs.mp3"),
                         music::library_track("lofi/Rain.mp3")},
                        {}});
  const vl_json::Value options = agent_options(in, {});
  // Of the six saved tracks two are offered. The by-nc track, the Jamendo track without a licence
  // link and the user's own file under by-sa are left out. An own file without a licence is kept,
  // with a null license. The catalogue track shows up only as a flag in "music" below.
  EXPECT_EQ(compact(options.find("favoriteMusic")),
            R"([{"id":"1","name":"Attribution","artist":"Artist","seconds":61,"license":"CC BY 3.0"},)"
            R"({"id":"file:mine.mp3","name":"Mine","artist":"Artist","seconds":61,"license":null}])");
  // The label is the file name without folder and extension, and the favourite flag is set because
  // Rain was saved in the library above.
  EXPECT_EQ(compact(options.find("music")),
            R"([{"track":"lofi/Rain.mp3","label":"Rain","favorite":true},)"
            R"({"track":"lofi/Sun.mp3","label":"Sun","favorite":false}])");
  // The host's first music candidates are the same usable favourites.
  EXPECT_EQ(w.host(in)->use_music("2").error(),
            "that id is not in get_options favoriteMusic or a search_music result");
}

TEST(HostOptions, VoicesWithTheStudioVoiceLast) {
  HostWorld w;
  // A voice of the user's own is a folder with a recording and a description. The folder name
  // becomes the id, "my_voice:ann1", and voice.json gives the name shown.
  testing::write_bytes(w.user.data() / "my-voice-local" / "ann1" / "reference.wav", "wav");
  testing::write_bytes(w.user.data() / "my-voice-local" / "ann1" / "voice.json", R"({"name": "Ann at home"})");
  HostInputs in = w.inputs();
  in.narration_voice = "my_voice:ann1";
  vl_tts::voices::set_elevenlabs_my_voice("Ann");
  const vl_json::Value options = agent_options(in, {});
  // Reset before the first assertion that can leave the test. The setting is not part of the
  // inputs, so it would carry over into the later agent_options calls, which expect it to be gone.
  vl_tts::voices::set_elevenlabs_my_voice(std::nullopt);

  EXPECT_EQ(compact(options.find("myVoices")), R"([{"voice":"my_voice:ann1","name":"Ann at home"}])");
  EXPECT_EQ(compact(options.find("narrationVoice")), R"({"voice":"my_voice:ann1","name":"Ann at home"})");
  const auto& cloud = options.find("cloudVoices")->as_array();
  ASSERT_FALSE(cloud.empty());
  // Stops before the last entry, the studio voice, which is checked by itself below. Writing i + 1
  // < size also avoids the unsigned wrap of size - 1 on an empty list.
  for (std::size_t i = 0; i + 1 < cloud.size(); ++i) {
    const std::string id(cloud[i].find("voice")->as_string());
    for (const char* hidden : {"el_eric", "af_heart", "my_voice", "el_my_voice"}) EXPECT_NE(id, hidden);
    EXPECT_EQ(cloud[i].find("studio"), nullptr);
  }
  // The delimiter x is needed because the text contains a closing parenthesis followed by a quote,
  // which would end a plain raw string. The style is taken from the result itself, so this check
  // does not depend on its wording.
  const std::string studio = R"x({"voice":"el_my_voice","name":"Ann (studio quality)","style":)x" +
                             compact(cloud.back().find("style")) + R"(,"studio":true})";
  EXPECT_EQ(compact(&cloud.back()), studio);
  // With the studio name cleared, only that one entry disappears from the list.
  EXPECT_EQ(agent_options(in, {}).find("cloudVoices")->as_array().size(), cloud.size() - 1);

  struct Case {
    const char* id;
    const char* name;
  };
  // How the name is found: a catalogue voice has its own name, an unknown id stands for itself,
  // plain "my_voice" takes the name of the one recorded voice, and an own voice whose folder does
  // not exist falls back to "My voice".
  for (const Case& c : {Case{"am_puck", "Puck"}, Case{"no_such_voice", "no_such_voice"}, Case{"my_voice", "Ann at home"},
                        Case{"my_voice:gone", "My voice"}}) {
    in.narration_voice = c.id;
    EXPECT_EQ(compact(agent_options(in, {}).find("narrationVoice")),
              std::string(R"({"voice":")") + c.id + R"(","name":")" + c.name + R"("})");
  }
}

TEST(HostOptions, CameraLooksAreTheCataloguesThenTheProjectsCubeFiles) {
  HostWorld w;
  // The extension matches in any case and the name keeps its spelling. "notes.cube.txt" does not
  // end in .cube, and "sub" is not searched, so neither that file nor deep.cube is listed.
  testing::write_bytes(w.package / "assets" / "Teal.CUBE", "lut");
  testing::write_bytes(w.package / "assets" / "notes.cube.txt", "x");
  fs::create_directories(w.package / "assets" / "sub");
  testing::write_bytes(w.package / "assets" / "sub" / "deep.cube", "lut");
  HostInputs in = w.inputs();
  in.luts = {"film.cube"};
  EXPECT_EQ(compact(agent_options(in, {}).find("cameraLooks")), R"(["film.cube","Teal.CUBE"])");
  // A project folder that does not exist is no error; the catalogue's looks are still offered.
  in.project_folder = w.package / "missing";
  EXPECT_EQ(compact(agent_options(in, {}).find("cameraLooks")), R"(["film.cube"])");
}

TEST(HostOptions, InputsOfAnOpenedSession) {
  // The callback edits the project before the session is opened, so the "fr" expected below has to
  // come from the package through the session into the inputs.
  const fs::path dir = vl_session::testing::make_package("host-inputs", true, [](vl_project::Project& p) {
    p.config.audio.vl_narration_language = "fr";
  });
  auto session = vl_session::EditSession::open(dir, vl_session::testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  const HostInputs in = host_inputs(*session);
  EXPECT_EQ(in.project_folder, dir);
  EXPECT_EQ(in.video_path, session->media.display_path);
  EXPECT_EQ(in.video_width, 320u);
  EXPECT_EQ(in.video_height, 180u);
  EXPECT_TRUE(in.has_camera);
  EXPECT_EQ(in.narration_language, "fr");
  // The inputs carry only the catalogue's looks; the project's own cube files are added later, in
  // agent_options.
  EXPECT_EQ(in.luts, vl_session::assets::luts(session->assets));
}

}  // namespace
}  // namespace vl_services::host
