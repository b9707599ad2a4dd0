// The Audio view over fixture editors, drawn alone with injected input on its marked controls:
// the recording's own audio rows, the choice of a track for all the music or one part (volume,
// seek, playback, status), mute and volume over the parts, the library's favourites and
// "Add background audio…", and the music panel's lists.
#include "app/editor/panels/sidebar/audio_section.h"
#include "app/editor/panels/sidebar/audio_section_state.h"
#include "support/held_disk_writer.h"
#include "support/view_frames.h"
#include "scoped_env.h"
#include "ui/dialogs.h"
#include "vl_http/testing/test_certificates.h"
#include "vl_http/testing/test_server.h"
#include "vl_json/object_ops.h"
#include "vl_project/audio_clips.h"
#include "vl_project/music_clips.h"
#include "vl_services/music/library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using vl_project::MusicClip;
using vl_services::music::Library;
using vl_services::music::Track;

// Drives the Audio view by clicking controls found by their names, and checks what reaches the
// project, the playback, the status text and the library file. A test opens a fixture package,
// sets the project or panel state it needs and puts ViewFrames over the editor. Positions come
// from the last drawn frame, so a click that changes the layout is followed by a new frame before
// the next position is read. Copies and searches end later than the click that starts them, so
// their tests wait before checking the result. The fixture's environment variables point the
// assets and the user data at a folder named after the test.
void write_bytes(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Shared assets with a two-folder music library, and a music library file of the test's own.
struct AudioSection : ::testing::Test {
  fs::path root = vl_session::testing::scratch_dir(std::string("audio-section-") +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override {
    // copy_file without options throws when its target exists, so assets left by an earlier run
    // have to go before the copies are made.
    fs::remove_all(root / "assets");
    for (const char* f : {"ambient/Calm Lake.mp3", "ambient/Night Drive.mp3", "lofi/Morning.mp3"})
      fs::copy_file(vl_session::testing::media().tone, ensure(root / "assets" / "background-audio" / f));
    ::setenv("VL_ASSETS", (root / "assets").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    // The favourites are kept under this folder. Tests expect exactly one entry after one click,
    // which a library left from an earlier run would break.
    fs::remove_all(root / "data");
  }
  // The variables belong to the whole process, so they are removed before a later test can read
  // this one's folders.
  void TearDown() override {
    ::unsetenv("VL_ASSETS");
    ::unsetenv("XDG_DATA_HOME");
  }
  // Returns the path it was given, so that it can stand directly as the target argument of a copy.
  static fs::path ensure(const fs::path& p) {
    fs::create_directories(p.parent_path());
    return p;
  }
};

// The fixture package with a microphone recorded beside the screen.
Opened open_with_microphone(const std::string& name, const std::function<void(vl_project::Project&)>& edit) {
  Opened o;
  // The metadata and the sound file are written between making the package and opening the editor,
  // so the editor finds the microphone when it opens.
  o.dir = vl_session::testing::make_package(name, false, edit);
  std::string metadata = vl_session::testing::display_metadata(false);
  // The new channel goes in before the last closing bracket of the text. This relies on that
  // bracket closing the channel list and on the list already having an entry, since the inserted
  // text begins with a comma.
  metadata.insert(metadata.rfind(']'),
                  R"(, {"id": "channel-3-microphone", "type": "microphone", "sessions": [{"durationMs": 4000,
      "processTimeStartMs": 1000, "processTimeEndMs": 5000, "unixStartMs": 0, "unixEndMs": 4000,
      "outputFilename": "mic.m4a"}]})");
  vl_session::testing::write_text(o.dir / "recording" / "metadata.json", metadata);
  fs::copy_file(vl_session::testing::media().tone, o.dir / "recording" / "mic.m4a");
  open_editor_over_package(o);
  return o;
}

const vl_project::Scene& scene(Opened& o) { return o->project().scenes.front(); }
// Tests whether the key is present, not whether the list has entries: an empty stored list already
// counts as audio edited separately.
bool holds_audio_clips(Opened& o) {
  return vl_json::object_get(scene(o).extra, vl_project::tracks::kAudioClipList.key) != nullptr;
}
// The editor stores the implicit part when it packs the lanes; a project written elsewhere (by
// hand, by an older version) may still hold none.
void forget_stored_music(Opened& o) { vl_project::tracks::write_music_clips(o->project().scenes.front(), std::nullopt); }
// A missing list and a stored empty one both come back as an empty vector, so a size of 1 in a
// test proves that a part was stored.
std::vector<MusicClip> stored_music(Opened& o) {
  return vl_project::tracks::read_music_clips(scene(o)).value_or(std::vector<MusicClip>{});
}

// Sets only the id and the place on the timeline. A test that needs a track or a mute of the
// part's own sets it afterwards; a part without a file name follows the track chosen for all the
// music.
MusicClip part(std::string id, double start, double duration) {
  MusicClip c;
  c.id = std::move(id);
  c.output_start_ms = start;
  c.duration_ms = duration;
  return c;
}

TEST_F(AudioSection, AnAudioTrackEditedSeparatelyIsReLinkedInOneStep) {
  Opened o = open_with_microphone("audio-relink", [](vl_project::Project& p) {
    vl_project::tracks::write_audio_clips(p.scenes.front(), std::vector<vl_project::AudioClip>{});
  });
  ASSERT_TRUE(o.editor);
  ViewFrames v(*o, SidebarSection::Audio);
  v.frame();
  EXPECT_TRUE(v.has("audio separate"));
  EXPECT_FALSE(v.has("audio follows"));
  EXPECT_FALSE(v.has("No microphone recorded"));
  // The steps are counted before the click and compared with one more after it, so the test does
  // not depend on how many were there at the start.
  const std::size_t steps = o->document.history.undo_steps().size();
  v.click("Re-link audio to video");
  EXPECT_FALSE(holds_audio_clips(o));
  EXPECT_EQ(o->document.history.undo_steps().size(), steps + 1);
  v.frame();
  EXPECT_TRUE(v.has("audio follows"));
  EXPECT_FALSE(v.has("Re-link audio to video"));
}

TEST_F(AudioSection, ARecordingWithoutAudioSaysSoAndKeepsItsRows) {
  Opened o = open_fixture("audio-none", [](vl_project::Project& p) {
    vl_project::tracks::write_audio_clips(p.scenes.front(), std::vector<vl_project::AudioClip>{});
  });
  ViewFrames v(*o, SidebarSection::Audio);
  v.frame();
  for (const char* shown : {"no recorded audio", "No microphone recorded", "No system audio recorded",
                            "Mute microphone", "Mute system audio", "Microphone volume"})
    EXPECT_TRUE(v.has(shown)) << shown;
  // The same empty clip list is stored as in the re-link test, but with nothing recorded there is
  // nothing to link, so neither the note nor the button is shown.
  EXPECT_FALSE(v.has("audio separate"));
  EXPECT_FALSE(v.has("Re-link audio to video"));
}

TEST_F(AudioSection, TheMicrophoneModeShowsStandardForAnyOtherTextAndStoresItsValue) {
  const auto rows = sidebar::audio_rows();
  vl_project::Config c;
  // The match is exact and minds the case: "Podcast" falls back to index 0 just as "studio" and
  // the empty text do, while "podcast" gives 2.
  for (const auto& [stored, index] : std::vector<std::pair<std::string, std::size_t>>{
           {"voice", 0}, {"noise-reduction", 1}, {"podcast", 2}, {"studio", 0}, {"", 0}, {"Podcast", 0}}) {
    c.audio.microphone_audio_preset = stored;
    EXPECT_EQ(shown(rows, "Microphone audio mode", c), index) << stored;
  }
  // Index 0 is already what the row shows for "studio", yet choosing it must still write "voice"
  // over the unknown text.
  c.audio.microphone_audio_preset = "studio";
  EXPECT_EQ(chosen(rows, "Microphone audio mode", c, 0).audio.microphone_audio_preset, "voice");
  EXPECT_EQ(chosen(rows, "Microphone audio mode", c, 1).audio.microphone_audio_preset, "noise-reduction");
}

TEST_F(AudioSection, ChoosingALibraryTrackForAllTheMusicRaisesAQuietVolumeAndPlaysIt) {
  // A volume of 0.1 is raised to 0.3 and 0.2 is left alone, so the bound for raising lies above
  // 0.1 and no higher than 0.2.
  for (const auto& [before_volume, after] : std::vector<std::pair<double, double>>{{0.1, 0.3}, {0.2, 0.2}}) {
    const double before = before_volume;  // a lambda cannot capture a structured binding in clang 14
    SCOPED_TRACE(before);
    Opened o = open_fixture("audio-choose", [before](vl_project::Project& p) {
      p.config.audio.background_audio_volume = before;
      // Muted from the start, so the check after the click shows that choosing a track also
      // unmutes the music.
      p.config.audio.mute_background_audio = true;
    });
    ViewFrames v(*o, SidebarSection::Audio);
    v.frame();
    v.click("folder ambient");
    // Opening the folder moves the rows below it, so a frame is drawn before their positions are
    // read.
    v.frame();
    ASSERT_TRUE(v.has("None"));
    // Only the horizontal position comes from the "None" row. The vertical one is 14 pixels below
    // the folder's header, which falls within the first track row.
    const ui::Rect none = v.control("None");
    // The folder's rows follow its header: "Calm Lake" is the first.
    v.click_at({none.min.x + 40, v.control("folder ambient").max.y + 14});
    const auto& audio = o->project().config.audio;
    EXPECT_EQ(audio.background_audio_file_name, "ambient/Calm Lake.mp3");
    EXPECT_FALSE(audio.mute_background_audio);
    EXPECT_DOUBLE_EQ(audio.background_audio_volume, after);
    EXPECT_TRUE(o->is_playing());
    ASSERT_TRUE(o->status);
    EXPECT_EQ(o->status->text, "Background music: Calm Lake");
  }
}

TEST_F(AudioSection, ATrackChosenAfterEveryPartSeeksToTheEarliestPartAndSaysWhere) {
  Opened o = open_fixture("audio-seek", [](vl_project::Project& p) {
    // The parts are stored out of order, "a" at 1000 to 1500 ms and "b" at 0 to 500 ms. The seek
    // must go to 0, the earliest start, and not to the first part in the list.
    p.config.audio.background_audio_file_name = "lofi/Morning.mp3";
    auto a = part("a", 1000, 500), b = part("b", 0, 500);
    // Only "a" has a track of its own. It must lose it when the choice is made for all the music,
    // or it would go on playing the old one.
    a.file_name = "lofi/Morning.mp3";
    vl_project::tracks::write_music_clips(p.scenes.front(), std::vector<MusicClip>{a, b});
  });
  // 2500 ms lies behind the end of both parts, where playing on would reach no music.
  o->playhead = 2500;
  ViewFrames v(*o, SidebarSection::Audio);
  v.frame();
  v.click("folder ambient");
  v.frame();
  v.click_at({v.control("None").min.x + 40, v.control("folder ambient").max.y + 14});
  EXPECT_DOUBLE_EQ(o->playhead, 0);
  EXPECT_TRUE(o->is_playing());
  ASSERT_TRUE(o->status);
  EXPECT_EQ(o->status->text, "Background music: Calm Lake (its clip starts at 0:00)");
  for (const MusicClip& c : stored_music(o)) EXPECT_FALSE(c.file_name) << "every part follows the new track";
}

TEST_F(AudioSection, ATrackForTheSelectedImplicitPartStoresThatPart) {
  Opened o = open_fixture("audio-implicit", [](vl_project::Project& p) {
    p.config.audio.background_audio_file_name = "lofi/Morning.mp3";
  });
  forget_stored_music(o);
  // The selection names the implicit part by the id "music" although no clip with that id is
  // stored. Choosing a track creates the clip under the same id.
  o->document.selection.item = selected::Music{"music"};
  ViewFrames v(*o, SidebarSection::Audio);
  v.frame();
  EXPECT_TRUE(v.has("Change all the music instead"));
  v.click("folder ambient");
  v.frame();
  v.click_at({v.control("None").min.x + 40, v.control("folder ambient").max.y + 14});
  const std::vector<MusicClip> clips = stored_music(o);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].id, "music");
  EXPECT_EQ(clips[0].file_name, "ambient/Calm Lake.mp3");
  // The choice went to the part alone, so the track for all the music stays as it was.
  EXPECT_EQ(o->project().config.audio.background_audio_file_name, "lofi/Morning.mp3");
}

TEST_F(AudioSection, MutingAllTheMusicUnmutesEveryPart) {
  Opened o = open_fixture("audio-mute", [](vl_project::Project& p) {
    p.config.audio.background_audio_file_name = "lofi/Morning.mp3";
    auto a = part("a", 0, 500), b = part("b", 1000, 500);
    // Both parts begin with a mute of their own. The click replaces these with the one mute in the
    // config, so no part stays silent by itself once that is lifted.
    a.muted = b.muted = true;
    vl_project::tracks::write_music_clips(p.scenes.front(), std::vector<MusicClip>{a, b});
  });
  ViewFrames v(*o, SidebarSection::Audio);
  // The comma expression draws a frame before the control is looked up, which lets the rectangle
  // be const.
  const ui::Rect row = (v.frame(), v.control("Mute background audio"));
  // The switch sits at the right end of its row, so the press lands 20 pixels in from that edge.
  v.click_at({row.max.x - 20, row.center().y});
  EXPECT_TRUE(o->project().config.audio.mute_background_audio);
  for (const MusicClip& c : stored_music(o)) EXPECT_FALSE(c.muted);
}

// An implicit whole-timeline part plays at the background volume: its slider starts there, and
// its first edit stores the part with its own volume.
TEST_F(AudioSection, TheVolumeOfAnImplicitPartStartsAtTheBackgroundVolumeAndStoresThePart) {
  Opened o = open_fixture("audio-part-volume", [](vl_project::Project& p) {
    p.config.audio.background_audio_file_name = "lofi/Morning.mp3";
    // 0.5 differs from the 0.8 pressed below, so the last check can tell that the part's volume
    // did not spill over into the background volume.
    p.config.audio.background_audio_volume = 0.5;
  });
  forget_stored_music(o);
  o->document.selection.item = selected::Music{"music"};
  ViewFrames v(*o, SidebarSection::Audio);
  v.frame();
  const ui::Rect slider = v.control("Volume of this part");
  // A press on the knob where the value stands moves nothing; a press at 80% of the rail sets it.
  v.click_at({slider.min.x + slider.width() * 0.8f, slider.center().y});
  v.frame();
  const std::vector<MusicClip> clips = stored_music(o);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].id, "music");
  // The volume is optional and is read on the next line, so the test has to stop here if the part
  // has none.
  ASSERT_TRUE(clips[0].volume);
  // The press is measured on the whole width of the control, so the stored value need only come
  // within 0.06 of 0.8.
  EXPECT_NEAR(*clips[0].volume, 0.8, 0.06);
  EXPECT_DOUBLE_EQ(o->project().config.audio.background_audio_volume, 0.5);
}

TEST_F(AudioSection, AddedBackgroundAudioNeverReplacesAnotherFileOfTheSameName) {
  Opened o = open_fixture("audio-add", [](vl_project::Project& p) {
    auto a = part("a", 0, 500);
    // A part already plays song.mp3 from the package, so writing another file over that name would
    // change what this part plays.
    a.file_name = "song.mp3";
    p.config.audio.background_audio_file_name = "lofi/Morning.mp3";
    vl_project::tracks::write_music_clips(p.scenes.front(), std::vector<MusicClip>{a});
  });
  write_bytes(o.dir / "assets" / "song.mp3", "the first song");
  write_bytes(root / "picked" / "song.mp3", "another song");
  write_bytes(root / "again" / "song.mp3", "the first song");
  ui::ScriptedDialogs dialogs;
  // The answers are used in order. The first file shares only its name with the one in the package
  // and becomes "song 2.mp3"; the second also shares its content, so the existing file is used.
  dialogs.answers = {root / "picked" / "song.mp3", root / "again" / "song.mp3"};
  o->dialogs = &dialogs;
  ViewFrames v(*o, SidebarSection::Audio);
  {
    // A disk that holds the copy holds none of the window, and the music names the file only
    // once it is in place.
    vorelle::testing::HeldDiskWriter held;
    v.click("Add background audio");
    // Several frames are drawn while the writer is held, which gives the view the chance to make
    // the copy or change the track too early.
    for (int i = 0; i < 3; ++i) v.frame();
    EXPECT_FALSE(fs::exists(o.dir / "assets" / "song 2.mp3")) << "copied on the interface thread";
    EXPECT_EQ(o->project().config.audio.background_audio_file_name, "lofi/Morning.mp3");
  }
  // This wait belongs after the block: the copy cannot finish while the writer is held, and the
  // project names the new file only afterwards.
  written(*o);
  EXPECT_EQ(o->project().config.audio.background_audio_file_name, "song 2.mp3");
  std::ifstream first(o.dir / "assets" / "song.mp3"), second(o.dir / "assets" / "song 2.mp3");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "the first song");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "another song");
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].filters[0].extensions, (std::vector<std::string>{"mp3", "m4a", "wav", "aac", "mp4"}));
  v.click("Add background audio");  // the same content is used where it lies
  written(*o);
  EXPECT_EQ(o->project().config.audio.background_audio_file_name, "song.mp3");
  EXPECT_FALSE(fs::exists(o.dir / "assets" / "song 3.mp3"));
}

TEST_F(AudioSection, AnOwnTrackIsKeptInFavoritesFromItsButton) {
  Opened o = open_fixture("audio-own", [](vl_project::Project& p) {
    p.config.audio.background_audio_file_name = "mine.mp3";
  });
  fs::copy_file(vl_session::testing::media().tone, AudioSection::ensure(o.dir / "assets" / "mine.mp3"));
  ViewFrames v(*o, SidebarSection::Audio);
  v.click("favourite");
  // The library is loaded afresh from disk, which proves that the click saved it. The comparison
  // below then shows that the panel's own list agrees with the file.
  const Library library = Library::load();
  ASSERT_EQ(library.favorites.size(), 1u);
  EXPECT_EQ(library.favorites[0].kind, vl_services::music::TrackKind::Own);
  auto& music = o->panel_memory.get<sidebar::AudioSectionState>().music;
  EXPECT_EQ(music.favorites, library.favorites);
  EXPECT_FALSE(music.notice);
}

// The music panel's lists with the first search taken as done.
struct MusicSection : AudioSection {};

// Fills in only a few fields of the track. The address uses the reserved .test domain, so it names
// no real host.
Track jamendo(std::string id) {
  Track t;
  t.id = id;
  t.name = "Song " + id;
  t.artist = "A";
  t.download = "https://x.test/" + id + ".mp3";
  return t;
}

TEST_F(MusicSection, LoadMoreAsksForTheNextPageAndKeepsWhatIsListed) {
  // The backend on a local server, slow enough for the frame while it loads; the search ends
  // before the test does, so no worker outlives it.
  vl_http::testing::TestServer server{vl_http::testing::Tls::Trusted};
  // The reply is the same whichever page is asked for. Its total of 2 replaces the 3 set below, so
  // page 2 becomes the last one and the button has to go.
  server.respond("/functions/v1/jamendo", [](const vl_http::testing::Recorded&) {
    vl_http::testing::Reply reply{200, R"({"results": [{"id": "2", "name": "Song 2", "artist": "A",
        "download": "https://x.test/2.mp3", "image": "",
        "licenseUrl": "https://creativecommons.org/licenses/by/3.0/"}], "totalPages": 2})"};
    // The delay keeps the search running long enough for the checks right after the click and for
    // the frame drawn after them.
    reply.delay = std::chrono::milliseconds(300);
    return reply;
  });
  // The server uses the test certificates, so their authority has to be known before the panel
  // connects to it.
  vl_session::testing::ScopedEnv ca("VL_EXTRA_CA_FILE", vl_http::testing::test_certificates().trusted_ca_file.string());
  vl_session::testing::ScopedEnv backend("VL_BACKEND_URL", server.url(""));
  vl_session::testing::ScopedEnv key("VL_BACKEND_PUBLIC_KEY", "pk-test");
  Opened o = open_fixture("music-more");
  auto& st = o->panel_memory.get<sidebar::AudioSectionState>();
  // Set before the first frame, so that the view does not start a search of its own and disturb
  // the page counts below.
  st.started = true;
  st.music.source = sidebar::MusicSource::Jamendo;
  st.music.results = {jamendo("1")};
  st.music.loaded_page = 1;
  st.music.total_pages = 3;
  ViewFrames v(*o, SidebarSection::Audio);
  v.click("Load more");
  // The click only starts the search: the page asked for is noted at once, while the list still
  // holds its single entry.
  EXPECT_TRUE(st.music.search);
  EXPECT_EQ(st.music.search_page, 2u);
  EXPECT_EQ(st.music.results.size(), 1u);
  v.frame();
  EXPECT_FALSE(v.has("Load more")) << "hidden while the page loads";
  // Frames are drawn while waiting, as the panel takes in the result of a search when it is drawn.
  // The 20 second limit turns a search that never ends into a failure instead of a hang.
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       st.music.search && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    v.frame();
  }
  ASSERT_FALSE(st.music.search) << "the search did not end";
  ASSERT_EQ(st.music.results.size(), 2u) << "the next page is added to what is listed: " << st.music.notice.value_or("");
  EXPECT_EQ(st.music.results.back().id, "2");
  EXPECT_FALSE(v.has("Load more")) << "hidden on the last page";
}

TEST_F(MusicSection, WhileAJobRunsARowClickDoesNothingButItsHeartWorks) {
  Opened o = open_fixture("music-busy");
  auto& st = o->panel_memory.get<sidebar::AudioSectionState>();
  st.started = true;
  st.music.source = sidebar::MusicSource::Jamendo;
  st.music.results = {jamendo("1"), jamendo("2")};
  // Nothing is sent on tx, and it lives until the test ends, so the job neither reports a result
  // nor sees its sender go away.
  auto [tx, rx] = vl::channel<sidebar::JobMsg>();
  st.music.job.emplace(std::move(rx));
  // The marker names the track the running job is for. It would change to "2" if the click on the
  // other row started a job.
  st.music.job_marker = std::string("1");
  ViewFrames v(*o, SidebarSection::Audio);
  v.click("track 2");
  EXPECT_EQ(std::get<std::string>(st.music.job_marker), "1");
  EXPECT_FALSE(st.music.downloading);
  v.click("heart 2");
  // The favourite is read back from disk, so the heart has saved it although the job is still
  // running.
  ASSERT_EQ(Library::load().favorites.size(), 1u);
  EXPECT_EQ(st.music.favorites.front().id, "2");
}

TEST_F(MusicSection, ALibraryFavouriteIsChosenByItsPathWithoutACopy) {
  Opened o = open_fixture("music-library-favourite");
  Library library;
  library.set_favourite(vl_services::music::library_track("ambient/Night Drive.mp3"), true);
  auto& st = o->panel_memory.get<sidebar::AudioSectionState>();
  st.started = true;
  st.music.source = sidebar::MusicSource::Favorites;
  ViewFrames v(*o, SidebarSection::Audio);
  v.frame();
  // The id is read from the stored favourite, so the test does not depend on how library_track
  // forms it.
  v.click("track " + library.favorites.front().id);
  EXPECT_EQ(o->project().config.audio.background_audio_file_name, "ambient/Night Drive.mp3");
  // A library track is named by its path within the library, folder included, so nothing needs to
  // be put into the package's own assets.
  EXPECT_FALSE(fs::exists(o.dir / "assets" / "Night Drive.mp3"));
}

TEST(AudioTexts, TimesFoldersAndHeadings) {
  // The text shows minutes, seconds and hundredths: 7500 ms is 7 seconds and 50 hundredths, 65300
  // ms is 1 minute, 5 seconds and 30 hundredths. A negative time shows as zero.
  EXPECT_EQ(sidebar::audio_time_text(7500), "0:07.50");
  EXPECT_EQ(sidebar::audio_time_text(65300), "1:05.30");
  EXPECT_EQ(sidebar::audio_time_text(-20), "0:00.00");
  // Only neighbours with the same folder are merged. "ambient" comes back a second time because
  // "électro" lies between its tracks, and a file outside any folder stands under its own name.
  const std::vector<std::string> catalogue = {"ambient/a.mp3", "ambient/b.mp3", "électro/c.mp3", "ambient/d.mp3", "loose.mp3"};
  EXPECT_EQ(sidebar::library_folders(catalogue),
            (std::vector<std::string>{"ambient", "électro", "ambient", "loose.mp3"}));
  EXPECT_EQ(sidebar::folder_heading("ambient"), "Ambient");
  // The first letter is raised as a character and not as a byte: "é" takes two bytes in UTF-8. "ß"
  // has "SS" as its capital form, so that heading grows by a letter.
  EXPECT_EQ(sidebar::folder_heading("électro"), "Électro");
  EXPECT_EQ(sidebar::folder_heading("ßound"), "SSound");
}

}  // namespace
}  // namespace vorelle::editor
