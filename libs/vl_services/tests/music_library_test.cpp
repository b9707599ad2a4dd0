// The music library in a temporary data folder: keys, the recent list, own copies with their
// credits, the lock with the fresh copy, and an unreadable file kept aside.
#include "music_fixture.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/favourite_files.h"
#include "vl_services/music/library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace vl_services::music {
namespace {

namespace fs = std::filesystem;
using testing::names_in;

// `kind` keeps its default here, which stands for a catalogue track.
Track jamendo_track(std::string id) {
  Track t;
  t.id = id;
  t.name = "Track " + id;
  t.artist = "Artist";
  t.download = "https://j/" + id + ".mp3";
  return t;
}

// For an own track `id` is the key made from the project's file name, while `download` names the
// copy in the favourites folder; the two may differ.
Track own_track(std::string id, std::string download) {
  Track t;
  t.id = std::move(id);
  t.name = "Mine";
  t.artist = "Your track";
  t.download = std::move(download);
  t.kind = TrackKind::Own;
  return t;
}

std::vector<std::string> ids(const std::vector<Track>& tracks) {
  std::vector<std::string> out;
  for (const Track& t : tracks) out.push_back(t.id);
  return out;
}

void write(const fs::path& p, std::string_view text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TEST(MusicLibrary, FindKeys) {
  // The first key is the catalogue id, found if the name is exactly "jamendo_", an id and ".mp3"
  // in lower case; otherwise it is empty. The second is "file:" and the name without its folders.
  EXPECT_EQ(favourite_keys("music/jamendo_12345.mp3"), (std::pair<std::string, std::string>{"12345", "file:jamendo_12345.mp3"}));
  EXPECT_EQ(favourite_keys("Jamendo_12345.mp3").first, "");
  EXPECT_EQ(favourite_keys("jamendo_12345.MP3").first, "");
  EXPECT_EQ(favourite_keys("jamendo_.mp3").first, "");
  EXPECT_EQ(favourite_keys("jamendo_.mp3").second, "file:jamendo_.mp3");
  Library l;
  l.favorites = {jamendo_track("12345"), own_track("file:Jamendo_12345.mp3", "Jamendo_12345.mp3")};
  EXPECT_EQ(l.find("music/jamendo_12345.mp3")->id, "12345");
  EXPECT_EQ(l.find("Jamendo_12345.mp3")->id, "file:Jamendo_12345.mp3");
  // Neither key matches: ".MP3" yields no catalogue id, and the file key is compared with its
  // case.
  EXPECT_FALSE(l.find("jamendo_12345.MP3"));
  const Track own = own_track("file:song.mp3", "song 2.mp3");
  // The match goes by the id, so the copy's name "song 2.mp3" does not count.
  EXPECT_TRUE(same_file(own, "media/song.mp3"));
  EXPECT_FALSE(same_file(own, "media/song 2.mp3"));
  // The artist is the first folder, capitalised. No folder gives "Library", but a leading slash
  // gives an empty folder and so an empty artist.
  EXPECT_EQ(library_track("lofi/rain-walk.mp3").artist, "Lofi");
  EXPECT_EQ(library_track("rain-walk.mp3").artist, "Library");
  EXPECT_EQ(library_track("/rain-walk.mp3").artist, "");
  EXPECT_EQ(library_track("ésprit/a.mp3").artist, "Ésprit");
  // Characters unfit for a file name are dropped from a catalogue id. An own id that holds a path
  // gives an empty name instead, which callers must treat as no file.
  EXPECT_EQ(track_file_name(jamendo_track("a/b:c")), "jamendo_abc.mp3");
  EXPECT_EQ(track_file_name(own_track("file:../../etc/passwd", "x")), "");
}

TEST(MusicLibrary, TheRecentListHoldsThirtyWithoutDuplicates) {
  testing::UserFolders folders;
  Library l = Library::load();
  // A missing file loads as an empty library and is not an error.
  EXPECT_EQ(l, Library{});
  EXPECT_FALSE(library_modified());
  // New entries go to the front, so the 31st pushes out "1" at the back.
  for (int i = 1; i <= 31; ++i) l.add_recent(jamendo_track(std::to_string(i)));
  ASSERT_EQ(l.recent.size(), 30u);
  EXPECT_EQ(l.recent.front().id, "31");
  EXPECT_EQ(l.recent.back().id, "2");
  // "29" is already listed, so it moves to the front and the length stays 30.
  l.add_recent(jamendo_track("29"));
  EXPECT_EQ(l.recent.size(), 30u);
  EXPECT_EQ((std::vector<std::string>{ids(l.recent)[0], ids(l.recent)[1], ids(l.recent)[2]}),
            (std::vector<std::string>{"29", "31", "30"}));
  // `add_recent` writes the file itself; no separate save is needed.
  EXPECT_EQ(Library::load(), l);
  EXPECT_TRUE(library_modified());
}

TEST(MusicLibrary, OwnCopiesGetFreeNamesAndTheirCredits) {
  testing::UserFolders folders;
  const fs::path project = folders.root / "project";
  write(project / "song.mp3", "audio");
  write(project / "song.credit.json", R"(["Night", "Ann", "https://page", "https://cc/licenses/by/3.0/"])");
  // With "song.mp3" and "song 2.mp3" taken, the new copy has to become "song 3.mp3".
  write(folders.favourites() / "song.mp3", "older");
  write(folders.favourites() / "song 2.mp3", "older");
  Library l;
  auto kept = l.toggle_favourite(project, "song.mp3", {}, true);
  ASSERT_TRUE(kept) << kept.error();
  // The returned name is the title in the credit file, not the file name.
  EXPECT_EQ(*kept, "Night");
  ASSERT_EQ(l.favorites.size(), 1u);
  const Track& t = l.favorites[0];
  EXPECT_EQ(t.id, "file:song.mp3");
  EXPECT_EQ(t.download, "song 3.mp3");
  EXPECT_EQ(t.kind, TrackKind::Own);
  EXPECT_EQ(t.share_url, "https://page");
  // The credit follows the copy's name and is written in the serialized form, not as the array
  // text found in the project.
  EXPECT_EQ(vl_http::testing::read_file(folders.favourites() / "song 3.credit.json"),
            Credit::serialize({"Night", "Ann", "https://page", "https://cc/licenses/by/3.0/"}));
  // Already a favourite: its name, nothing written.
  EXPECT_EQ(l.toggle_favourite(project, "song.mp3", {}, true).value(), "Night");
  // The four are the two older songs, the new copy and its credit, so the second call added
  // nothing.
  EXPECT_EQ(names_in(folders.favourites()).size(), 4u);

  write(project / "intro", "x");
  ASSERT_TRUE(l.toggle_favourite(project, "intro", {}, true));
  // A file without an extension is stored with ".mp3" added, though its id stays "file:intro".
  // With no credit file the artist is "Your track".
  EXPECT_EQ(l.favorites[0].download, "intro.mp3");
  EXPECT_EQ(l.favorites[0].artist, "Your track");

  EXPECT_EQ(l.toggle_favourite(project, "gone.mp3", {}, true).error(), "\"gone.mp3\" is not in this project any more");
  fs::create_directories(project / "folder.mp3");
  // A folder is refused even if its name looks like a track.
  EXPECT_FALSE(l.toggle_favourite(project, "folder.mp3", {}, true));

  // A catalogue track known to the caller is kept without a copy.
  write(project / "jamendo_77.mp3", "x");
  Track known = jamendo_track("77");
  EXPECT_EQ(l.toggle_favourite(project, "music/jamendo_77.mp3", {known}, true).value(), "Track 77");
  EXPECT_FALSE(fs::exists(folders.favourites() / "jamendo_77.mp3"));

  // Unfavouriting an own track deletes its copy and credit; a jamendo one deletes nothing.
  ASSERT_TRUE(l.toggle_favourite(project, "song.mp3", {}, false));
  EXPECT_FALSE(fs::exists(folders.favourites() / "song 3.mp3"));
  EXPECT_FALSE(fs::exists(folders.favourites() / "song 3.credit.json"));
  ASSERT_TRUE(l.toggle_favourite(project, "jamendo_77.mp3", {}, false));
  EXPECT_EQ(ids(l.favorites), std::vector<std::string>{"file:intro"});
  EXPECT_EQ(Library::load(), l);
}

TEST(MusicLibrary, NamesFromTheFileNeverReachOutsideTheFavouritesFolder) {
  testing::UserFolders folders;
  const fs::path outside = folders.root / "outside.txt";
  write(outside, "keep me");
  write(folders.favourites() / "ok.mp3", "x");
  Library l;
  l.favorites = {own_track("bad", "../../../../outside.txt")};
  Library::save(l);
  remove_favourite_file(l, "bad");
  EXPECT_TRUE(fs::exists(outside));
  // The entry still leaves the library when its `download` holds a path instead of a plain name.
  EXPECT_TRUE(l.favorites.empty());
}

TEST(MusicLibrary, EveryChangeAppliesToTheFileAsItNowIs) {
  testing::UserFolders folders;
  // Two copies loaded from the same empty state stand for two parts of the program that do not see
  // each other's changes.
  Library interface = Library::load();
  Library agent = Library::load();
  interface.set_favourite(jamendo_track("1"), true);
  agent.set_favourite(jamendo_track("2"), true);  // its copy had not seen "1"
  agent.add_recent(jamendo_track("3"));
  // The second change read the file again before saving, so "1" was not overwritten; the newest
  // favourite comes first.
  EXPECT_EQ(ids(Library::load().favorites), (std::vector<std::string>{"2", "1"}));
  // This copy has not seen "2", yet the flip removes it: the present state is taken from the file,
  // not from memory.
  interface.flip_favourite(jamendo_track("2"));
  EXPECT_EQ(ids(Library::load().favorites), std::vector<std::string>{"1"});
  // After a change the copy in memory holds the fresh contents of the file, including the recent
  // track the other one added.
  EXPECT_EQ(ids(interface.recent), std::vector<std::string>{"3"});

  // Many changes at once from two threads: none is lost.
  std::thread a([] {
    // Starts from an empty library without loading; saving it as it is would wipe the file.
    Library mine;
    for (int i = 0; i < 20; ++i) mine.add_recent(jamendo_track("a" + std::to_string(i)));
  });
  std::thread b([] {
    Library mine;
    for (int i = 0; i < 20; ++i) mine.set_favourite(jamendo_track("b" + std::to_string(i)), true);
  });
  // Both threads must finish before the file is loaded and counted.
  a.join();
  b.join();
  const Library end = Library::load();
  // One entry from before plus 20 new ones in each list. 21 stays under the limit of 30, so a
  // lower count would mean a lost change.
  EXPECT_EQ(end.recent.size(), 21u);
  EXPECT_EQ(end.favorites.size(), 21u);
}

TEST(MusicLibrary, AnUnreadableFileIsKeptAsideBeforeTheNextSave) {
  testing::UserFolders folders;
  // This is valid JSON, but the track lacks fields it must have, which makes the whole file
  // unreadable.
  const std::string broken = R"({"favorites": [{"id": "1", "name": "lost?"}]})";
  write(folders.data() / "music-library.json", broken);
  Library l = Library::load();
  EXPECT_EQ(l, Library{});
  // The save would replace the broken file, so its bytes are first kept under the .bak name.
  l.add_recent(jamendo_track("9"));
  EXPECT_EQ(vl_http::testing::read_file(folders.data() / "music-library.json.bak"), broken);
  EXPECT_EQ(ids(Library::load().recent), std::vector<std::string>{"9"});
  l.add_recent(jamendo_track("10"));  // a readable file is not set aside again
  EXPECT_EQ(vl_http::testing::read_file(folders.data() / "music-library.json.bak"), broken);
  // No other name may be left in the data folder, such as a temporary file.
  EXPECT_EQ(names_in(folders.data()), (std::vector<std::string>{"music-library.json", "music-library.json.bak"}));
}

TEST(FavouriteFiles, AFavouriteComesIntoAProjectOnce) {
  testing::UserFolders folders;
  const fs::path project = folders.root / "assets";
  write(folders.favourites() / "song 2.mp3", "audio");
  write(folders.favourites() / "song 2.credit.json", "[\"T\", \"A\"]");
  const Track fav = own_track("file:song.mp3", "song 2.mp3");
  // The file enters the project under the name in the id, so "song 2.mp3" becomes "song.mp3" again
  // and its credit is renamed with it.
  EXPECT_EQ(add_favourite_file(fav, project).value(), "song.mp3");
  EXPECT_EQ(vl_http::testing::read_file(project / "song.credit.json"), "[\"T\", \"A\"]");
  // Removing the credit makes a second copy visible: had anything been copied, it would be back.
  fs::remove(project / "song.credit.json");
  EXPECT_EQ(add_favourite_file(fav, project).value(), "song.mp3");
  EXPECT_FALSE(fs::exists(project / "song.credit.json"));  // same size: nothing copied

  // 16 bytes against the favourite's 5, so this is taken for another file: it is left alone and
  // the favourite gets the next free name.
  write(project / "song.mp3", "a different file");
  EXPECT_EQ(add_favourite_file(fav, project).value(), "song 2.mp3");
  EXPECT_TRUE(fs::exists(project / "song 2.credit.json"));

  fs::remove(folders.favourites() / "song 2.mp3");
  // The project still holds "song 2.mp3" from before, but a missing source is an error all the
  // same.
  EXPECT_EQ(add_favourite_file(fav, project).error(),
            "The favourite \"Mine\" is missing; heart it again from a project that has it");
  write(folders.root / "secret", "x");
  EXPECT_FALSE(add_favourite_file(own_track("file:x.mp3", "../../../../secret"), project));
  // Here the id holds the path, so no usable name for the project's file can be made from it.
  EXPECT_FALSE(add_favourite_file(own_track("file:../x.mp3", "song 2.credit.json"), project));
  // `substr(8)` cuts off "library:", so this checks that the track's id carries that prefix and
  // agrees with `library_track_id`.
  EXPECT_EQ(library_track_id("lofi/rain-walk.mp3"), "library:" + library_track("lofi/rain-walk.mp3").id.substr(8));
}

}  // namespace
}  // namespace vl_services::music
