// The music rows on the widget kit's headless frames with injected input: when the search and
// link rows ask for their action, what a credit links to, and the library list's folders,
// hearts and choices against a music library in a scratch data folder.
#include "app/editor/panels/sidebar/music_rows.h"
#include "support/kit_frames.h"
#include "scoped_env.h"
#include "support/native_shot.h"
#include "support/xvfb.h"
#include "ui/input.h"
#include "vl_services/music/favourite_files.h"
#include "vl_services/music/library.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace vorelle::sidebar::music {
namespace {

namespace fs = std::filesystem;
using vorelle::testing::KitFrames;
using vl_services::music::Library;
using vl_services::music::Track;

// The folder is named after the running test, so two tests asking for the same `what` do not share
// one, and it is emptied first so files from an earlier run cannot decide a result. It needs a
// running test: current_test_info() is null outside one.
fs::path scratch(const std::string& what) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "music-rows" /
                       (what + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The music library in a data folder of the test's own.
struct ScratchLibrary : ::testing::Test {
  fs::path root = scratch("data");
  void SetUp() override { ::setenv("XDG_DATA_HOME", root.c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
};

// One frame for each character. The cast holds only for ASCII: a byte of a longer UTF-8 character
// would arrive as a wrong code point.
void type(KitFrames& f, std::string_view ascii) {
  for (const char c : ascii) f.frame({ui::ev::Text{static_cast<char32_t>(c)}});
}
// Down and up come in frames of their own, and the row is drawn in both, so a row that asked on
// the release as well would be counted twice.
void press(KitFrames& f, int key) {
  f.frame({ui::ev::Key{key, true}});
  f.frame({ui::ev::Key{key, false}});
}

// A search row at the top of the window and what it asked for, frame by frame.
struct SearchRowFrames {
  // The body captures `this`, so the object must stay where it was built.
  KitFrames f;
  std::string query;
  int searches = 0;
  ui::Rect row;
  SearchRowFrames() {
    f.body = [this](ui::Context& ctx) {
      // Read before the row is drawn, because drawing moves the cursor on.
      const ImVec2 at = ImGui::GetCursorScreenPos();
      if (search_row(ctx, query)) ++searches;
      row = {{at.x, at.y}, {at.x + ImGui::GetContentRegionAvail().x, at.y + 38}};
    };
    // `row` is empty until a frame has run, so this one must come before field() or button() is
    // used.
    f.frame();
  }
  ui::Vec2 field() const { return {row.min.x + 40, row.center().y}; }
  // 19 is half of the row's 38, so the point is the centre of a square as tall as the row at its
  // right end.
  ui::Vec2 button() const { return {row.max.x - 19, row.center().y}; }
};

TEST(MusicRows, TheSearchRowAsksOnceForEnterOrTheButtonAndNeverForAFocusLostByAClick) {
  {
    // The count covers all frames, so an Enter that asked once for the key and once more for the
    // end of editing would give 2.
    SearchRowFrames s;
    s.f.click(s.field());
    type(s.f, "lofi");
    press(s.f, ui::key::Enter);
    EXPECT_EQ(s.query, "lofi");
    EXPECT_EQ(s.searches, 1);
  }
  {
    SearchRowFrames s;
    s.f.click(s.field());
    type(s.f, "rain");
    s.f.click({s.row.center().x, s.row.max.y + 100});  // the focus leaves by a click elsewhere
    EXPECT_EQ(s.searches, 0);
    // The text typed before is still in the field, and the focus has already gone, so the one
    // search counted here can only come from the button.
    s.f.click(s.button());
    EXPECT_EQ(s.searches, 1);
  }
}

TEST(MusicRows, AnInertLinkRowRefusesEnterAndItsImportButton) {
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    KitFrames f;
    std::string link;
    int imports = 0;
    ui::Rect row;
    f.body = [&](ui::Context& ctx) {
      const ImVec2 at = ImGui::GetCursorScreenPos();
      if (link_row(ctx, allowed, link)) ++imports;
      row = {{at.x, at.y}, {at.x + ImGui::GetContentRegionAvail().x, at.y + 38}};
    };
    f.frame();
    f.click({row.min.x + 40, row.center().y});
    type(f, "https://x.test/a.mp3");
    press(f, ui::key::Enter);
    f.click({row.max.x - 20, row.center().y});  // "Import"
    // Expected in both passes: an inert row still takes the typed text and refuses only the
    // action. When allowed, Enter and "Import" each ask once, which makes 2.
    EXPECT_EQ(link, "https://x.test/a.mp3");
    EXPECT_EQ(imports, allowed ? 2 : 0);
  }
}

// The texts a frame painted, with their colours.
std::vector<ui::shape::Text> painted_texts(KitFrames& f, const std::function<void(ui::Context&)>& draw) {
  // Nothing clears `rec` between the two frames below, so a text can come back twice. That does
  // for a search, as in the credit test, but not for a count.
  ui::RecordingPainter rec;
  f.body = [&](ui::Context& ctx) {
    widgets::PaintInto into(rec);
    draw(ctx);
  };
  f.frame();
  f.frame();
  // The recording body holds `rec` and `draw` by reference, and neither may be used after the
  // return, so it has to be replaced before a caller runs another frame.
  f.body = draw;  // the frames after this one paint as usual
  return rec.all<ui::shape::Text>();
}

// The links a credit line makes: the licence only with a licence link, "on Jamendo" always, to
// the track's page or else to the service's home.
TEST(MusicRows, ACreditLinksItsLicenceOnlyWithALinkAndJamendoToThePageOrHome) {
  const fs::path dir = scratch("opener");
  const fs::path log = dir / "args.txt";
  std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  // Kept as a string of its own, since the pointer from getenv may go stale once setenv changes
  // PATH.
  const std::string old_path = std::getenv("PATH");
  ::setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);
  struct Case {
    vl_services::music::Credit credit;
    bool licence_is_link;
    std::string page;
  };
  const std::string licence = "https://creativecommons.org/licenses/by-sa/3.0/";
  const Case cases[] = {
      {{"Rain", "Ann", "https://www.jamendo.com/track/7", licence}, true, "https://www.jamendo.com/track/7"},
      {{"Rain", "Ann", std::nullopt, std::nullopt}, false, std::string(kJamendoHome)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    // The script appends and the loop below reads the first line, so without this the second case
    // would read the first case's page.
    fs::remove(log);
    KitFrames f;
    const auto texts = painted_texts(f, [&](ui::Context& ctx) { credit_line(ctx, c.credit); });
    const auto link = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "on Jamendo"; });
    ASSERT_NE(link, texts.end());
    const bool licence_link = std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.text.starts_with("CC BY"); });
    EXPECT_EQ(licence_link, c.licence_is_link);
    f.click({link->at.x + 5, link->at.y + 5});
    std::string opened;
    // The opener runs as a separate process, so its line is awaited: 500 tries of 10 ms, about 5
    // seconds, ending at the first text found. If none comes, `opened` stays empty and the
    // comparison fails.
    for (int i = 0; i < 500 && opened.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream in(log);
      std::getline(in, opened);
    }
    EXPECT_EQ(opened, c.page);
  }
  ::setenv("PATH", old_path.c_str(), 1);
}

// "ambient-2" begins like "ambient", so a filter on the bare prefix would let "Far Away" into the
// wrong folder. "Calm Lake-AbC123x" is listed as "Calm Lake", without its ending.
const std::vector<std::string> kCatalogue = {"ambient/Calm Lake-AbC123x.mp3", "ambient/Night Drive.mp3",
                                             "ambient-2/Far Away.mp3", "lofi/Morning.mp3"};

// A library list of `folder` at the top of the window, each row's text where it was painted.
struct LibraryFrames {
  KitFrames f;
  Library library;
  // The body reads these on each frame, so a test may set `current` or `library` after
  // construction and the next frame draws it. `chosen` is not reset between clicks.
  std::optional<std::string> current, chosen;
  std::vector<ui::shape::Text> texts;
  explicit LibraryFrames(std::string folder) {
    f.body = [this, folder](ui::Context& ctx) {
      // A fresh recorder each frame, so `texts` holds only the latest frame and the click points
      // follow the rows.
      ui::RecordingPainter rec;
      {
        widgets::PaintInto into(rec);
        library_list(ctx, kCatalogue, folder, current, library, chosen);
      }
      texts = rec.all<ui::shape::Text>();
    };
    f.frame();
    f.frame();
  }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(t.text);
    return out;
  }
  ui::Vec2 row_of(std::string_view title) const {
    for (const auto& t : texts)
      if (t.text == title) return {t.at.x + 4, t.at.y + 6};
    // A missing title fails the test without stopping it; the caller goes on with a default point.
    ADD_FAILURE() << "no row " << title;
    return {};
  }
  // The x is fixed at 600 - 8 - 14 = 578, so it holds only while the frames keep their width; just
  // the height is taken from the row.
  ui::Vec2 heart_of(std::string_view title) const { return {600 - 8 - 14, row_of(title).y}; }
};

TEST_F(ScratchLibrary, AFolderListsOnlyItsOwnTracksAndTicksTheCurrentOne) {
  LibraryFrames l("ambient");
  EXPECT_EQ(l.titles(), (std::vector<std::string>{"Calm Lake", "Night Drive"}));
  // It differs from the catalogue's path in folder, case, ending and extension, yet must still
  // count as "Calm Lake".
  l.current = "calm lake.m4a";  // the same track under another name
  l.f.click(l.row_of("Calm Lake"));
  EXPECT_FALSE(l.chosen) << "the current track is no choice";
  l.f.click(l.row_of("Night Drive"));
  EXPECT_EQ(l.chosen, "ambient/Night Drive.mp3");
}

TEST_F(ScratchLibrary, TheHeartAddsInFrontAndRemovesWithoutChoosingTheTrack) {
  Track older;
  older.id = "jamendo-1";
  older.name = "Older";
  // Saved before the load below, so the list starts with one favourite and the new one's place in
  // front of it can be told.
  Library::save({{older}, {}});
  LibraryFrames l("ambient");
  l.library = Library::load();
  l.f.click(l.heart_of("Night Drive"));
  ASSERT_EQ(l.library.favorites.size(), 2u);
  EXPECT_EQ(l.library.favorites.front().id, vl_services::music::library_track_id("ambient/Night Drive.mp3"));
  EXPECT_EQ(Library::load().favorites, l.library.favorites) << "the library file is saved";
  EXPECT_FALSE(l.chosen);
  // The same click now finds a favourite and removes it, leaving the older one untouched.
  l.f.click(l.heart_of("Night Drive"));
  ASSERT_EQ(l.library.favorites.size(), 1u);
  EXPECT_EQ(l.library.favorites.front().id, "jamendo-1");
  EXPECT_FALSE(l.chosen);
}

TEST_F(ScratchLibrary, MusicRowScreensWriteTheRowsAsTheyLook) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  // Must be set before the shot is taken, and stays set until the test ends.
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  const fs::path shot = fs::path(VL_TEST_TMP) / "shots" / "music-rows.png";
  fs::create_directories(shot.parent_path());
  // One track is a favourite and the other is current, so a single picture shows both states. Only
  // the width is checked by code; the PNG is there to be looked at.
  Library library{{vl_services::music::library_track("ambient/Night Drive.mp3")}, {}};
  std::string query = "lofi", link;
  std::optional<std::string> current = "ambient/Calm Lake-AbC123x.mp3", chosen;
  const vl_services::music::Credit credit{"Rain", "Ann", "https://www.jamendo.com/track/7",
                                          "https://creativecommons.org/licenses/by-nc/3.0/"};
  const vl::RgbaImage img = editor::testing::shoot(shot, {420, 300}, [&](ui::Context& ctx) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(420, 300));
    ImGui::Begin("rows", nullptr, ImGuiWindowFlags_NoDecoration);
    credit_line(ctx, credit);
    search_row(ctx, query);
    link_row(ctx, false, link);
    library_list(ctx, kCatalogue, "ambient", current, library, chosen);
    ImGui::End();
  });
  EXPECT_EQ(img.width, 420u);
}

}  // namespace
}  // namespace vorelle::sidebar::music
