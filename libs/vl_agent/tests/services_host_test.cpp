// The services host against a loopback HTTPS server standing for the backend, Unsplash and
// Jamendo, with the presets and music library in folders of the test's own.
#include "host_fixture.h"
#include "package_fixture.h"
#include "vl_core/testing/ffmpeg_args.h"
#include "vl_core/unicode.h"
#include "vl_image/decode.h"
#include "vl_session/edit_session.h"
#include "vl_services/host/host_inputs.h"
#include "vl_json/print.h"
#include "vl_platform/child_process.h"
#include "vl_project/project.h"
#include "vl_services/music/library.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vl_services::host {
namespace {

namespace fs = std::filesystem;
using testing::HostWorld;
using testing::track;
using vl_http::testing::Reply;
using music::TrackKind;

// Builds the music service's search reply. The tracks differ only in id and name, and each
// download link leads back to the loopback server at "/t/<id>.mp3", so a test that uses a track
// registers that path too. Ids and names go in unescaped: they must hold no quotes or backslashes.
std::string jamendo_reply(const HostWorld& w, std::initializer_list<std::pair<std::string, std::string>> tracks) {
  std::string out = R"({"results": [)";
  for (const auto& [id, name] : tracks) {
    // The text ends in '[' before the first track and in '}' after one, so a comma lands only
    // between two tracks.
    if (out.back() == '}') out += ",";
    out += R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "artist": "Ann", "duration": 90, "download": ")" +
           w.hosts.link("/t/" + id + ".mp3") + R"(", "licenseUrl": ")" + w.hosts.licence("by") + R"("})";
  }
  return out + "]}";
}

// Photo searches answer the ids given; a download request answers the image host's link.
void serve_photos(HostWorld& w, const std::vector<std::string>& ids) {
  const std::string image = w.hosts.link("/img?ixid=1");
  // The handler runs on requests that come after this function has returned, hence the captures by
  // value.
  w.hosts.server.respond("/functions/v1/unsplash", [ids, image](const vl_http::testing::Recorded& r) -> Reply {
    // Searches and download requests share one path and are told apart by this quoted word in the
    // body, so a search for exactly "download" would get the link reply.
    if (r.body.find("\"download\"") != std::string::npos) return {200, R"({"url": ")" + image + R"("})"};
    std::string out = R"({"results": [)";
    for (const auto& id : ids) {
      if (out.back() == ']') out += ",";
      // A photo is an array read by position: the tests get the id from the first place, the
      // colour from the fourth and the author from the fifth.
      out += R"([")" + id + R"(","t","f","#aabbcc","Ann","https://u/ann","https://u/p","d"])";
    }
    return {200, out + "]}"};
  });
  // The path is the link above with size, format and quality parameters added. The link already
  // has a query, so they join with '&'.
  w.hosts.server.reply("/img?ixid=1&w=3840&fm=jpg&q=85", {200, "jpeg bytes"});
}

TEST(ServicesHost, AppliesAPresetByItsTrimmedNameIgnoringAsciiCaseOnly) {
  HostWorld w;
  w.save_preset("Warm Look");
  w.save_preset("Café");
  auto host = w.host();
  vl_project::Project project;
  ASSERT_FALSE(project.config.audio.mute_system_audio);

  // É lies outside ASCII and is not folded: "CAFÉ" against "Café" still differs in its last
  // letter, while "café" further down differs only in the C and matches.
  EXPECT_EQ(host->apply_preset("CAFÉ", project).error(), "no preset named CAFÉ");
  // The error repeats the name as it was asked for, spaces included, although the lookup trims it.
  EXPECT_EQ(host->apply_preset("  nope ", project).error(), "no preset named   nope ");
  EXPECT_FALSE(project.config.audio.mute_system_audio);
  // A name that matches nothing must not even create the assets folder.
  EXPECT_FALSE(fs::exists(w.package / "assets"));

  ASSERT_TRUE(host->apply_preset("  wARM look\t", project));
  EXPECT_TRUE(project.config.audio.mute_system_audio);
  // Applying a preset also brings its picture into the package, besides changing the project's
  // settings.
  EXPECT_EQ(testing::read_bytes(w.package / "assets" / "look.png"), "png");
  ASSERT_TRUE(host->apply_preset("café", project));

  // A preset listed at the turn's start but unreadable now: its error, and the project as it was.
  const fs::path broken = w.save_preset("Broken");
  // The host is made while the preset can still be read, so its name is listed. Damaging the file
  // only afterwards makes the failure come from reading the preset and not from looking up its
  // name.
  auto later = w.host();
  testing::write_bytes(broken / "meta.json", "{ not json");
  // A new project is needed here: the first one is already muted by the presets applied above, so
  // it could not show that a failed preset leaves the setting alone.
  vl_project::Project untouched;
  auto failed = later->apply_preset("broken", untouched);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("meta.json"), std::string::npos) << failed.error();
  EXPECT_FALSE(untouched.config.audio.mute_system_audio);
}

TEST(ServicesHost, OptionsAreTheSnapshotOfTheTurnsStart) {
  HostWorld w;
  w.save_preset("First");
  auto host = w.host();
  // The options are compared as compact text, which covers every value in them and the order of
  // the keys.
  const std::string before = vl_json::print_compact(host->options());
  w.save_preset("Second");
  EXPECT_EQ(vl_json::print_compact(host->options()), before);
  EXPECT_EQ(vl_json::print_compact(*host->options().find("presets")), R"(["First"])");
  // A fresh host sees the new preset.
  EXPECT_EQ(vl_json::print_compact(*w.host()->options().find("presets")), R"(["First","Second"])");
}

TEST(ServicesHost, PhotosAreUsableOnlyFromTheLastSearch) {
  HostWorld w;
  serve_photos(w, {"a1", "b2"});
  auto host = w.host();
  // With no search made yet, the answer is the same as for an id that a later search has
  // displaced.
  EXPECT_EQ(host->use_photo("a1").error(), "search_photos first: that id is not in the last results");

  auto found = host->search_photos(" city ");
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(vl_json::print_compact(*found),
            R"([{"id":"a1","description":null,"author":"Ann","color":"#aabbcc"},)"
            R"({"id":"b2","description":null,"author":"Ann","color":"#aabbcc"}])");
  // From here the server answers searches with c3 alone. The second search replaces the results of
  // the first instead of adding to them, so a1 stops being usable.
  serve_photos(w, {"c3"});
  ASSERT_TRUE(host->search_photos("sea"));
  EXPECT_EQ(host->use_photo("a1").error(), "search_photos first: that id is not in the last results");

  auto used = host->use_photo("c3");
  ASSERT_TRUE(used) << used.error();
  const auto& photo = used->as_object();
  // Only the two ends of the object are fixed here: the image's file name comes first and the
  // credit last.
  EXPECT_EQ(photo.at(0).key, "image");
  EXPECT_EQ(photo.get("image")->as_string(), "unsplash-c3.jpg");
  EXPECT_EQ(photo.at(photo.size() - 1).key, "credit");
  EXPECT_TRUE(photo.get("credit")->as_string().starts_with("Photo by Ann")) << photo.get("credit")->as_string();
  EXPECT_EQ(testing::read_bytes(w.package / "assets" / "unsplash-c3.jpg"), "jpeg bytes");
  EXPECT_GE(w.repaints, 1);
}

TEST(ServicesHost, MusicCandidatesAreTheUsableFavouritesThenEachSearchsNewTracks) {
  HostWorld w;
  music::Library::save({{track("11", "Fav", TrackKind::Jamendo, w.hosts.licence("by"), w.hosts.link("/t/11.mp3")),
                         track("12", "Nc", TrackKind::Jamendo, w.hosts.licence("by-nc"), w.hosts.link("/t/12.mp3"))},
                        {}});
  const std::string mp3 = vl_services::testing::media_bytes("mp3");
  // Track 12 can be downloaded as well, so its refusal below comes from its licence and not from a
  // missing file.
  for (const char* id : {"11", "12", "21", "22"}) w.hosts.server.reply(std::string("/t/") + id + ".mp3", {200, mp3});
  auto host = w.host();

  // A usable favourite before any search; one under a non-commercial licence is no candidate.
  auto fav = host->use_music("11");
  ASSERT_TRUE(fav) << fav.error();
  // The credit contains quotation marks around the title, so the expected text passes it through
  // the JSON printer to get the same escaping.
  EXPECT_EQ(vl_json::print_compact(*fav),
            R"({"fileName":"jamendo_11.mp3","name":"Fav","artist":"Artist","credit":)" +
                vl_json::print_compact(vl_json::Value(fav->find("credit")->as_string())) + "}");
  EXPECT_TRUE(fav->find("credit")->as_string().starts_with("Music: \"Fav\" by Artist"));
  EXPECT_EQ(host->use_music("12").error(), "that id is not in get_options favoriteMusic or a search_music result");

  // Track 11 returns under another name and artist. The search answers the new details, while the
  // favourite kept from the start still decides what use_music gives.
  w.hosts.server.reply("/functions/v1/jamendo", {200, jamendo_reply(w, {{"11", "Fav again"}, {"21", "First"}})});
  auto first = host->search_music("rain", true);
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(vl_json::print_compact(*first),
            R"([{"id":"11","name":"Fav again","artist":"Ann","seconds":90,"license":"CC BY 3.0"},)"
            R"({"id":"21","name":"First","artist":"Ann","seconds":90,"license":"CC BY 3.0"}])");
  // The last request recorded is the search only as long as nothing else is asked of the server in
  // between, so this check has to stay directly after it.
  EXPECT_EQ(w.hosts.server.requests().back().body,
            R"({"query":"rain","page":1,"instrumental":true,"noncommercial":false})");
  w.hosts.server.reply("/functions/v1/jamendo", {200, jamendo_reply(w, {{"21", "Renamed"}, {"22", "Second"}})});
  auto second = host->search_music("rain", false);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->as_array().size(), 2u);  // the known track is still answered

  // Each id is kept once, as first seen.
  EXPECT_EQ(host->use_music("11")->find("name")->as_string(), "Fav");
  // The second reply called this track "Renamed", but the first search had already made it a
  // candidate as "First".
  EXPECT_EQ(host->use_music("21")->find("name")->as_string(), "First");
  EXPECT_EQ(host->use_music("22")->find("name")->as_string(), "Second");
}

TEST(ServicesHost, FailedSearchesAndDownloadsAnswerTheirErrorAndChangeNothing) {
  HostWorld w;
  w.hosts.server.reply("/functions/v1/jamendo", {200, jamendo_reply(w, {{"31", "Gone"}})});
  w.hosts.server.reply("/t/31.mp3", {404, "no"});
  auto host = w.host();
  // The search has to succeed first: it makes 31 a known id, so that use_music gets as far as the
  // download and fails there.
  ASSERT_TRUE(host->search_music("x", false));
  auto failed = host->use_music("31");
  ASSERT_FALSE(failed);
  EXPECT_FALSE(failed.error().empty());
  // A failed download leaves no file behind, not even a partial one.
  EXPECT_EQ(vl_services::testing::names_in(w.package / "assets"), std::vector<std::string>{});

  // An error text in the reply's JSON is passed on as it is, whereas a 404 from the service
  // itself, below, gets a message of the host's own.
  w.hosts.server.reply("/functions/v1/unsplash", {500, R"({"error":"quota"})"});
  EXPECT_EQ(host->search_photos("x").error(), "quota");
  w.hosts.server.reply("/functions/v1/jamendo", {404, "no"});
  EXPECT_EQ(host->search_music("x", false).error(), "the jamendo service is not available yet");
  EXPECT_FALSE(host->import_link(w.hosts.link("/t/31.mp3")));
  EXPECT_EQ(vl_services::testing::names_in(w.package / "assets"), std::vector<std::string>{});
}

TEST(ServicesHost, FavouriteMusicByCatalogueNameTrackIdSearchIdOrProjectFile) {
  HostWorld w;
  HostInputs in = w.inputs();
  in.background_audio = {"lofi/Rain Drops.mp3", "lofi/Sun.mp3"};
  w.hosts.server.reply("/functions/v1/jamendo", {200, jamendo_reply(w, {{"41", "Found"}})});
  testing::write_bytes(w.package / "assets" / "song.mp3", vl_services::testing::media_bytes("mp3"));
  // A folder with a music file's name, to show that the extension alone does not make something a
  // track.
  fs::create_directories(w.package / "assets" / "folder.mp3");
  auto host = w.host(in);
  ASSERT_TRUE(host->search_music("x", false));

  // Loads the library anew on every call, so the checks see what was saved and not what the host
  // remembers. Sorting makes the positions below independent of the order of saving.
  auto favourites = [] {
    std::vector<std::string> ids;
    for (const auto& t : music::Library::load().favorites) ids.push_back(t.id);
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  struct Case {
    const char* name;
    bool on;
    const char* answered;
  };
  // One case for each way to name a track: a catalogue path with spaces around it, a bare name in
  // other case and with another extension, an id from the search, and a path whose file name
  // matches a file in the project's assets.
  for (const Case& c : {Case{" lofi/Sun.mp3 ", true, "Sun"}, Case{"RAIN DROPS.wav", true, "Rain Drops"},
                        Case{"41", true, "Found"}, Case{"/elsewhere/song.mp3", true, "song"}}) {
    auto r = host->favorite_music(c.name, c.on);
    ASSERT_TRUE(r) << c.name << ": " << r.error();
    EXPECT_EQ(vl_json::print_compact(*r),
              std::string(R"({"name":")") + c.answered + R"(","favorite":)" + (c.on ? "true" : "false") + "}")
        << c.name;
  }
  const auto all = favourites();
  // Stops the test on a wrong count, since the lines below index into the list. Digits sort before
  // letters, so "41" comes first; catalogue tracks have the id "library:" plus the lower-case name
  // without folder or extension.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0], "41");
  EXPECT_EQ(all[2], "library:rain drops");
  EXPECT_EQ(all[3], "library:sun");

  ASSERT_TRUE(host->favorite_music("lofi/Sun.mp3", false));
  EXPECT_EQ(favourites().size(), 3u);
  // Unlike the preset error, this one quotes the trimmed name: " nothing " is reported as
  // "nothing".
  for (const char* none : {" nothing ", "folder.mp3", ""})
    EXPECT_EQ(host->favorite_music(none, true).error(),
              "no track \"" + std::string(vl::unicode::trim(none)) +
                  "\": use a name from get_options music, a Jamendo id from favoriteMusic or search_music, or a "
                  "music file in the project")
        << none;
}

TEST(ServicesHost, AListWhoseChangeFailedHalfWayAnswersNoneAfterwards) {
  GuardedList<int> list({1});
  EXPECT_EQ(list.with([](std::vector<int>& v) { return v.size(); }), std::optional<std::size_t>(1));
  // The return type is spelled out because the body never returns: it would be deduced as void,
  // which cannot be held in the optional that with() answers.
  EXPECT_THROW(list.with([](std::vector<int>& v) -> bool {
    v.push_back(2);
    throw std::runtime_error("failed half-way");
  }),
               std::runtime_error);
  // The list now holds a second item from a change that never finished. It answers nothing from
  // then on, rather than a size of 2.
  EXPECT_EQ(list.with([](std::vector<int>& v) { return v.size(); }), std::nullopt);
}

TEST(ServicesHost, AListCopiesTheFirstItemOfAnIdWhileItIsUsable) {
  struct Named {
    std::string id;
    int n = 0;
  };
  GuardedList<Named> list({{"a", 1}, {"b", 2}, {"b", 3}});
  // The answer has two layers: the outer one is empty when the list is no longer usable, the inner
  // one when no item has the id.
  const auto b = list.copy_of("b");
  ASSERT_TRUE(b && *b);
  EXPECT_EQ((*b)->n, 2);
  // Ids are compared with case: "B" finds nothing although "b" is there twice, and the outer layer
  // still says that the list is usable.
  const auto missing = list.copy_of("B");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);
  // This callback throws before changing anything, and the list is given up all the same: the
  // exception alone decides.
  EXPECT_THROW(list.with([](std::vector<Named>&) -> bool { throw std::runtime_error("failed half-way"); }),
               std::runtime_error);
  EXPECT_FALSE(list.copy_of("a"));
}

// The recorder's format: an HLS playlist of fragmented MP4 segments ("-0000.mp4" then ".m4s").
fs::path recorder_playlist(const fs::path& dir) {
  fs::create_directories(dir);
  // Four seconds at 30 frames a second with a keyframe at least every 30 frames let ffmpeg cut at
  // the 2 s mark, giving two segments. Error output is piped so that a failed run can show its
  // message.
  auto made = vl_platform::run_to_completion(vl_platform::Command{
      "ffmpeg",
      {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=4",
       "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "30", "-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod",
       "-hls_segment_type", "fmp4", "-hls_fmp4_init_filename", "screen-0000.mp4", "-hls_segment_filename",
       (dir / "screen-%04d.m4s").string(), (dir / "screen.m3u8").string()},
      vl_platform::Stream::Null, vl_platform::Stream::Null, vl_platform::Stream::Pipe});
  // An ASSERT needs a function returning void, so a failed run is only recorded here and the
  // caller goes on with a path that may not exist.
  EXPECT_TRUE(made && made->exit_code == 0) << (made ? made->stderr_bytes : made.error().message());
  return dir / "screen.m3u8";
}

TEST(ServicesHost, StillsMotionAndPicturesOfThePackagesScreenVideo) {
  HostWorld w;
  w.package = vl_session::testing::make_package("host-screen-video");
  HostInputs in = w.inputs();
  in.video_path = recorder_playlist(w.user.root / "recording");
  // Width and height must agree with the size given to ffmpeg in recorder_playlist.
  in.video_width = 320;
  in.video_height = 180;
  auto host = w.host(in);

  // 2500 ms lies in the second segment, so the playlist has to be followed beyond its first media
  // file.
  auto stills = host->frames_at({0, 2500});
  ASSERT_TRUE(stills) << stills.error();
  ASSERT_EQ(stills->size(), 2u);
  // A JPEG file begins with the bytes FF D8.
  for (const auto& jpeg : *stills) EXPECT_TRUE(jpeg.starts_with("\xff\xd8")) << jpeg.size();
  // One time past the end fails the whole call, even though 0 has a picture.
  auto past = host->frames_at({0, 60000});
  ASSERT_FALSE(past) << past->size();
  EXPECT_EQ(past.error(), "no frame at 60.0 s");

  auto spans = host->measure_motion();
  ASSERT_TRUE(spans) << spans.error();
  ASSERT_FALSE(spans->empty());
  EXPECT_EQ(spans->front().start_ms, 0);

  auto item = host->import_overlay(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50"/>)");
  ASSERT_TRUE(item) << item.error();
  EXPECT_EQ(item->kind, vl_project::MediaKind::Image);
  EXPECT_TRUE(fs::exists(w.package / item->path));
  EXPECT_FALSE(host->import_overlay("not svg"));
}

// A recording paused once: the package fixture's 4 s screen, then a 2 s session of plain blue.
// Times past the first session's end are the second's pictures and motion.
TEST(ServicesHost, StillsAndMotionOfEveryDisplaySessionOnTheRecordingsClock) {
  HostWorld w;
  const fs::path package = vl_session::testing::make_package("host-two-sessions", false);
  const fs::path recording = package / "recording";
  auto made = vl_platform::run_to_completion(
      {"ffmpeg", vl::testing::quiet_ffmpeg_args({"-f", "lavfi", "-i", "color=c=blue:s=320x180:r=30:d=2", "-pix_fmt",
                                                 "yuv420p", (recording / "second.mp4").string()})});
  ASSERT_TRUE(made && made->exit_code == 0) << (made ? made->stderr_bytes : made.error().message());
  // The sessions lie 4 s apart on the process clock (5000 to 9000), but that pause is not part of
  // the recording's time: the second session covers 4000 to 6000 ms. The file has to be written
  // before the session is opened.
  vl_session::testing::write_text(recording / "metadata.json", R"({"recorders": [{"id": "channel-1-display",
      "type": "display", "configuration": {}, "sessions": [
      {"durationMs": 4000, "processTimeStartMs": 1000, "processTimeEndMs": 5000, "unixStartMs": 0,
       "unixEndMs": 4000, "outputFilename": "screen.mp4"},
      {"durationMs": 2000, "processTimeStartMs": 9000, "processTimeEndMs": 11000, "unixStartMs": 8000,
       "unixEndMs": 10000, "outputFilename": "second.mp4"}]}]})");
  auto session = vl_session::EditSession::open(package, vl_session::testing::gpu());
  ASSERT_TRUE(session) << session.error().text();
  auto host = w.host(host_inputs(*session));

  // 1000 falls in the first session; 5000 is 1000 ms into the second, after the first one's 4000.
  auto stills = host->frames_at({1000, 5000});
  ASSERT_TRUE(stills) << stills.error();
  ASSERT_EQ(stills->size(), 2u);
  // The share of clearly blue pixels, from 0 to 1, reading four bytes a pixel with red first and
  // blue third. The limits leave room for the colour shifts of video and JPEG coding. A picture
  // that cannot be decoded fails the test and counts as 0.
  const auto blue_share = [](const std::string& jpeg) {
    auto image = vl_image::decode_image_as({reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()},
                                           vl_image::ImageFormat::Jpeg);
    EXPECT_TRUE(image);
    if (!image) return 0.0;
    std::size_t blue = 0;
    for (std::size_t i = 0; i + 3 < image->pixels.size(); i += 4)
      blue += image->pixels[i + 2] > 200 && image->pixels[i] < 60 && image->pixels[i + 1] < 60;
    return double(blue) / double(image->pixels.size() / 4);
  };
  EXPECT_LT(blue_share((*stills)[0]), 0.5);
  EXPECT_GT(blue_share((*stills)[1]), 0.95);
  // The two sessions together last 6000 ms, so 6500 is past the end.
  auto past = host->frames_at({6500});
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error(), "no frame at 6.5 s");

  auto spans = host->measure_motion();
  ASSERT_TRUE(spans) << spans.error();
  ASSERT_FALSE(spans->empty());
  EXPECT_EQ(spans->front().start_ms, 0);
  // The first session alone would end at 4000, so an end beyond 5000 shows that the second was
  // measured too and shifted onto the recording's clock.
  EXPECT_GT(spans->back().end_ms, 5000);
  EXPECT_EQ(spans->back().level, 0);  // the blue session is still
  // The spans leave no gap and do not overlap, also where one session passes into the next.
  for (std::size_t i = 1; i < spans->size(); ++i) EXPECT_EQ((*spans)[i].start_ms, (*spans)[i - 1].end_ms) << i;
}

}  // namespace
}  // namespace vl_services::host
