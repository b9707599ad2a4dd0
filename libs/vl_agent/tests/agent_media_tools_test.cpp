// Photos, music and imported files through the host: what each puts into the project, the
// credit and summary it answers, and the order its errors are found in.

#include "vl_agent/register_media.h"
#include "vl_agent/testing/fake_host.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_agent/testing/tool_call.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace {

namespace pj = vl_json;
using vl_agent::testing::call_tool;
using vl_agent::testing::FakeHost;

// Drives the media tools through `call_tool` against a fake host whose answers are scripted per
// operation, then compares the project, the answer's content and summary, and the host's call log.
// The fixture and the tool context share one host, so a test can change an answer or read the log
// between calls. Photo and music ids have to be made known first, by a search or by the favorites
// in the host's options, before the matching use tool accepts them. Failing calls are checked
// against a clone of the project taken just before.
struct MediaToolsFixture {
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  vl_agent::tools::ToolContext context =
      vl_agent::testing::tool_context_of(vl_agent::testing::ProjectBuilder().slice("s", 0, 8000).build());
  MediaToolsFixture() { context.host = host; }
  // A later answer for the same operation replaces the earlier one, and an answer stays in place
  // for further calls. The text must be valid JSON, because the parse result is dereferenced
  // unchecked.
  void answer(const char* op, const char* json) { host->json_answers.insert_or_assign(op, *pj::parse(json)); }
};

// `error` is compared with the whole error text, not searched for in it.
struct ErrorCase {
  const char* tool;
  const char* input;
  const char* error;
};

// Each case on a fresh project, which the failed call must leave as it was.
void expect_errors(std::span<const ErrorCase> cases, bool with_host) {
  for (const ErrorCase& c : cases) {
    MediaToolsFixture f;
    // Drops only the context's pointer; the fixture still holds the host, but the tool sees none.
    if (!with_host) f.context.host.reset();
    // With no music file set, a favorite_music call that names no track has nothing to fall back
    // on. The clone is taken after this, so the reset itself does not count as a change.
    f.context.project.config.audio.background_audio_file_name.reset();
    const vl_project::Project before = f.context.project.clone();
    auto answer = call_tool(f.context, c.tool, c.input);
    // A failed ASSERT leaves only this helper: the remaining cases are skipped, but the calling
    // test goes on.
    ASSERT_FALSE(answer) << c.tool << " " << c.input;
    EXPECT_EQ(answer.error(), c.error) << c.tool << " " << c.input;
    EXPECT_EQ(f.context.project, before) << c.tool << " " << c.input;
  }
}

TEST(AgentMediaTools, UsePhotoStoresTheRecordWithoutItsCredit) {
  MediaToolsFixture f;
  f.answer("search_photos", R"([{"id":"p1","description":"desk","author":"Ana","color":"#202020"},)"
                            R"({"id":"p2","description":null,"author":null,"color":null}])");
  // A reference into the context's project, so the checks below see what each later call wrote
  // there.
  vl_project::Background& background = f.context.project.config.styles.background;
  background.image = pj::Value("old.png");
  const vl_project::Background before = background;

  // This search has to come first: use_photo takes only ids from the latest results, and both p1
  // and p2 are in these.
  auto found = call_tool(f.context, "search_photos", "{}");
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found->summary, R"(Searched Unsplash for "" (2 photos))");
  EXPECT_FALSE(found->project_changed);

  f.answer("use_photo", R"({"image":"unsplash-p1.jpg","id":"p1","author":"Ana","authorUrl":"https://a",)"
                        R"("photoUrl":null,"credit":"Photo by Ana on Unsplash","color":"#202020"})");
  auto used = call_tool(f.context, "use_photo", R"({"id":"p1"})");
  ASSERT_TRUE(used) << used.error();
  EXPECT_EQ(used->content, R"({"ok":true,"credit":"Photo by Ana on Unsplash"})");
  EXPECT_EQ(used->summary, "Background: photo by Ana");
  EXPECT_EQ(background.type, "unsplash");
  // The stored record is the host's answer with its keys in the same order, the null photoUrl
  // included, and only `credit` left out.
  EXPECT_EQ(pj::print_compact(*background.unsplash), R"({"image":"unsplash-p1.jpg","id":"p1","author":"Ana",)"
                                                     R"("authorUrl":"https://a","photoUrl":null,"color":"#202020"})");
  // Only the type and the photo change: switching back finds the image, colour and wallpaper.
  EXPECT_EQ(background.image, before.image);
  EXPECT_EQ(background.color, before.color);
  EXPECT_EQ(background.gradient, before.gradient);
  EXPECT_EQ(background.system_name, before.system_name);

  // With a null author the summary falls back to the service's name, and a missing credit is
  // answered as null rather than dropped.
  f.answer("use_photo", R"({"image":"unsplash-p2.jpg","id":"p2","author":null})");
  auto anonymous = call_tool(f.context, "use_photo", R"({"id":"p2"})");
  ASSERT_TRUE(anonymous) << anonymous.error();
  EXPECT_EQ(anonymous->summary, "Background: photo by Unsplash");
  EXPECT_EQ(anonymous->content, R"({"ok":true,"credit":null})");
  EXPECT_EQ(pj::print_compact(*background.unsplash), R"({"image":"unsplash-p2.jpg","id":"p2","author":null})");

  // A newer search that did not return p1 takes it out of reach.
  f.answer("search_photos", R"([{"id":"p3"}])");
  ASSERT_TRUE(call_tool(f.context, "search_photos", R"({"query":"sea"})"));
  const vl_project::Project kept = f.context.project.clone();
  // p1 was usable before, but the newer results hold only p3, so the same call is now refused and
  // the photo in use stays.
  EXPECT_EQ(call_tool(f.context, "use_photo", R"({"id":"p1"})").error(),
            "search_photos first: that id is not in the last results");
  EXPECT_EQ(f.context.project, kept);
}

// A track id is accepted from two sources, the favorites in the host's options and the results of
// a music search; j1 takes the first way and j7 the second.
TEST(AgentMediaTools, UseMusicChoosesTheTrackThroughTheMusicTool) {
  MediaToolsFixture f;
  f.host->options_value = *pj::parse(R"({"favoriteMusic":[{"id":"j1","name":"Calm"}]})");
  const char* const downloaded = R"({"fileName":"jamendo-j1.mp3","name":"Calm","artist":"Bo","credit":"Calm by Bo"})";
  // The rows differ in volume and in what the host tells about the file. A given 4 is limited to
  // 1, while a given 0.1 is kept: only the stored volume is raised to 0.3. The summary shows title
  // and artist only when both are there; with a null artist or no name it shows the file name.
  struct Case {
    const char* host_answer;
    const char* input;
    const char* summary;
    double volume;  // the stored 0.05 raised, or the given one limited to 0..1
  } const cases[] = {
      {downloaded, R"({"id":"j1"})", R"(Music: "Calm" by Bo)", 0.3},
      {R"({"fileName":"jamendo-j1.mp3","name":"Calm","artist":null})", R"({"id":"j1","volume":4})",
       "Music: jamendo-j1.mp3", 1},
      {R"({"fileName":"jamendo-j1.mp3","artist":"Bo"})", R"({"id":"j1","volume":0.1})", "Music: jamendo-j1.mp3",
       0.1},
  };
  for (const Case& c : cases) {
    // A fresh project for each row, so the volume starts from the stored default and not from what
    // the previous row set.
    MediaToolsFixture g;
    g.host->options_value = f.host->options_value;
    g.answer("use_music", c.host_answer);
    auto used = call_tool(g.context, "use_music", c.input);
    ASSERT_TRUE(used) << used.error();
    EXPECT_EQ(used->summary, c.summary) << c.input;
    EXPECT_TRUE(used->project_changed);
    const vl_project::AudioConfig& audio = g.context.project.config.audio;
    EXPECT_EQ(audio.background_audio_file_name, "jamendo-j1.mp3");
    EXPECT_FALSE(audio.mute_background_audio);
    EXPECT_DOUBLE_EQ(audio.background_audio_volume, c.volume) << c.input;
  }
  f.answer("use_music", downloaded);
  EXPECT_EQ(call_tool(f.context, "use_music", R"({"id":"j1"})")->content,
            R"({"ok":true,"track":"jamendo-j1.mp3","credit":"Calm by Bo"})");

  // A searched track becomes usable; "instrumental" that is no boolean counts as true.
  f.answer("search_music", R"([{"id":"j7","name":"Rain"}])");
  // The scripted search answer alone does not make j7 known; the search_music call below has to
  // run first.
  EXPECT_EQ(call_tool(f.context, "use_music", R"({"id":"j7"})").error(),
            "that id is not in get_options favoriteMusic or a search_music result");
  auto searched = call_tool(f.context, "search_music", R"({"query":"rain","instrumental":"yes"})");
  ASSERT_TRUE(searched) << searched.error();
  EXPECT_EQ(searched->summary, R"(Searched Jamendo for "rain" (1 tracks))");
  EXPECT_EQ(f.host->calls.back(), "search_music rain instrumental");
  // The use_music answer set earlier is still in place and serves this call too.
  EXPECT_TRUE(call_tool(f.context, "use_music", R"({"id":"j7"})"));

  // The music tool's own check of the volume fails the call with the project as it was.
  const vl_project::Project before = f.context.project.clone();
  EXPECT_EQ(call_tool(f.context, "use_music", R"({"id":"j1","volume":"loud"})").error(), "`volume` must be a number");
  EXPECT_EQ(f.context.project, before);
  // An id that is not a string counts as missing.
  EXPECT_EQ(call_tool(f.context, "use_music", R"({"id":3})").error(), "`id` is required");
  // The host's call succeeds here, but without a `fileName` there is nothing to set as music, so
  // the tool turns it into an error.
  f.answer("use_music", R"({"name":"Calm"})");
  EXPECT_EQ(call_tool(f.context, "use_music", R"({"id":"j1"})").error(), "the download gave no file");
}

TEST(AgentMediaTools, FavoriteMusicNamesThePlayingTrackByDefault) {
  MediaToolsFixture f;
  f.context.project.config.audio.background_audio_file_name = "assets/song.mp3";
  f.answer("favorite_music", R"({"name":"Song","favorite":true})");
  // A track of blanks counts as not named, so the playing file is sent to the host. "no" is not a
  // boolean and counts as true, which is why the log shows "on".
  auto added = call_tool(f.context, "favorite_music", R"({"track":"  ","favorite":"no"})");
  ASSERT_TRUE(added) << added.error();
  EXPECT_EQ(added->summary, R"(Added "Song" to favorites)");
  EXPECT_EQ(added->content, R"({"ok":true,"name":"Song","favorite":true})");
  EXPECT_FALSE(added->project_changed);
  f.answer("favorite_music", R"({"favorite":false})");
  // The track is trimmed before it reaches the host. This answer has no name, so the summary falls
  // back to the trimmed track.
  auto removed = call_tool(f.context, "favorite_music", R"({"track":" j9 ","favorite":false})");
  ASSERT_TRUE(removed) << removed.error();
  EXPECT_EQ(removed->summary, R"(Removed "j9" from favorites)");
  EXPECT_EQ(f.host->calls, (std::vector<std::string>{"favorite_music assets/song.mp3 on", "favorite_music j9 off"}));

  // The track is looked for before the host.
  const ErrorCase without_host[] = {
      {"favorite_music", R"({"track":"   "})", "no background music is playing: name the track"},
      {"favorite_music", R"({"track":"j1"})", "not available here (no editor)"},
      {"search_music", "{}", "not available here (no editor)"},
      {"search_photos", "{}", "not available here (no editor)"},
      {"use_photo", "{}", "`id` is required"},
      {"use_photo", R"({"id":"p1"})", "not available here (no editor)"},
      {"use_music", R"({"id":"j1"})", "not available here (no editor)"},
  };
  // use_photo also finds a missing id before a missing host. An id that was never searched for is
  // different: the missing host is reported first, for photos and for music.
  expect_errors(without_host, false);
}

TEST(AgentMediaTools, ImportFileAppliesTheFileByItsUse) {
  // The rows follow the order of the checks: the path, a `use_as` that is a string, a known use, a
  // link given for something other than music, and last the host. Uses are case-sensitive, so
  // "Music" is unknown. The blank before "https" does not hide the link.
  const ErrorCase without_host[] = {
      {"import_file", R"({"use_as":"Music"})", "`path` is required"},
      {"import_file", R"({"path":"/a.mp3","use_as":7})", "`use_as` is required"},
      {"import_file", R"({"path":"/a.mp3","use_as":"Music"})", "unknown use_as Music"},
      {"import_file", R"({"path":" https://x.org/a.mp3","use_as":"background"})",
       "only music can be imported from a link; for a background photo use search_photos"},
      {"import_file", R"({"path":"http://x.org/a.cube","use_as":"camera_look"})",
       "only music can be imported from a link; for a background photo use search_photos"},
      {"import_file", R"({"path":"/a.mp3","use_as":"music"})", "not available here (no editor)"},
  };
  expect_errors(without_host, false);

  // Only music with a lower-case link goes to import_link, and the path is passed on untrimmed,
  // hence the two spaces in the first expected call. "HTTPS" in capitals is not taken for a link
  // and goes to import_path.
  struct Case {
    const char* input;
    double volume_before;
    const char* call;
  } const cases[] = {
      {R"({"path":" https://x.org/a.mp3","use_as":"music"})", 0.1, "import_link  https://x.org/a.mp3"},
      {R"({"path":"~/a.mp3","use_as":"music"})", 0.2, "import_path ~/a.mp3"},
      {R"({"path":"HTTPS://x.org/a.mp3","use_as":"background"})", 0.1, "import_path HTTPS://x.org/a.mp3"},
      {R"({"path":"/looks/warm.cube","use_as":"camera_look"})", 0.1, "import_path /looks/warm.cube"},
  };
  for (const Case& c : cases) {
    MediaToolsFixture f;
    f.host->file_answers.insert({"import_link", std::string("a.mp3")});
    f.host->file_answers.insert({"import_path", std::string("copied.bin")});
    vl_project::Config& config = f.context.project.config;
    config.audio.background_audio_volume = c.volume_before;
    // Muted beforehand, so that the music case shows the unmuting and the other uses show that
    // they leave the flag alone.
    config.audio.mute_background_audio = true;
    const vl_project::Config before = config;
    auto imported = call_tool(f.context, "import_file", c.input);
    ASSERT_TRUE(imported) << imported.error();
    // The whole log is compared, so a second call to the host would fail the test too.
    EXPECT_EQ(f.host->calls, std::vector<std::string>{c.call});
    const std::string file = f.host->calls[0].starts_with("import_link") ? "a.mp3" : "copied.bin";
    EXPECT_EQ(imported->content, R"({"fileName":")" + file + R"("})");
    EXPECT_EQ(imported->summary, "Imported " + file);
    // The string is copied within this statement, while the parsed value it is read from still
    // exists.
    const std::string use(pj::parse(c.input)->find("use_as")->as_string());
    // Only the use's own fields change.
    vl_project::Config expected = before;
    if (use == "music") {
      expected.audio.background_audio_file_name = file;
      expected.audio.mute_background_audio = false;
      // Importing raises a volume only below 0.2: 0.1 becomes 0.3, while 0.2 stays as it is.
      if (c.volume_before < 0.2) expected.audio.background_audio_volume = 0.3;
    } else if (use == "background") {
      expected.styles.background.type = "image";
      expected.styles.background.image = pj::Value(file);
    } else {
      expected.camera.lut = file;
    }
    // Comparing the whole config also catches a change to a field that the use has no business
    // with.
    EXPECT_EQ(config, expected) << c.input;
  }

  MediaToolsFixture f;
  // An error from the host reaches the caller word for word.
  f.host->file_answers.insert({"import_path", vl::Err(std::string("no file at /gone.png"))});
  EXPECT_EQ(call_tool(f.context, "import_file", R"({"path":"/gone.png","use_as":"background"})").error(),
            "no file at /gone.png");
}

TEST(AgentMediaTools, RegisterMediaAddsAnIdOnce) {
  vl_project::Scene scene;
  vl_project::MediaItem image;
  image.id = "m1";
  image.path = "media/a.png";
  image.kind = vl_project::MediaKind::Image;
  vl_agent::tools::register_media(scene, image);
  vl_project::MediaItem again = image;
  // Same id with another path: the list must keep the first item, so media[0] still has
  // media/a.png, and the video is appended after it.
  again.path = "media/b.png";
  vl_agent::tools::register_media(scene, again);
  vl_project::MediaItem video;
  video.id = "m2";
  video.path = "media/c.mp4";
  vl_agent::tools::register_media(scene, video);
  const std::vector<vl_project::MediaItem> media = vl_project::tracks::read_media(scene);
  ASSERT_EQ(media.size(), 2u);
  EXPECT_EQ(media[0], image);
  EXPECT_EQ(media[1].id, "m2");
  // A stored list that cannot be read is not replaced by one holding only the new item.
  vl_project::Scene damaged;
  // A string where a list is expected stands for the unreadable list; registering has to leave it
  // untouched.
  damaged.extra.insert("vlMedia", pj::Value("not a list"));
  vl_agent::tools::register_media(damaged, image);
  EXPECT_EQ(pj::print_compact(*damaged.extra.get("vlMedia")), R"("not a list")");
}

}  // namespace
