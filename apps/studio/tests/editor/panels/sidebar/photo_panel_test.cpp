// The photo panel over fixture editors, drawn alone with injected input on its marked controls,
// against one local HTTPS server standing for the backend's "unsplash" function (searches and
// download locations) and for Unsplash's image host: the first browse and its pages, a search
// from the field, a pick downloaded into the package as one undo step with its credit, and a
// failed search or download shown without touching the project.
#include "app/editor/panels/sidebar/photo_panel.h"
#include "app/editor/panels/sidebar/photo_panel_state.h"
#include "support/library_hosts.h"
#include "support/view_frames.h"
#include "ui/clipboard.h"
#include "ui/input.h"
#include "vl_image/jpeg_encode.h"
#include "vl_json/text_reader.h"
#include "vl_services/music/record_specs.h"
#include "vl_services/unsplash/photos.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace vorelle::editor {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using sidebar::unsplash::PanelState;
using sidebar::unsplash::Photo;
using vl_http::testing::Recorded;
using vl_http::testing::Reply;

// Both the backend's replies and `photo_panel_listed` take their records from here, so a listed
// photo and a seeded one agree field for field. For id "p1" the thumbnail path is "/thumb/p1.jpg",
// the download location "loc-p1" and the author "Author p1". The id is spliced in unescaped, so it
// must hold no quote or backslash.
std::string photo_panel_photo(const vorelle::testing::LibraryHosts& h, const std::string& id) {
  return R"({"id": ")" + id + R"(", "thumb": ")" + h.server.url("/thumb/" + id + ".jpg") + R"(", "full": ")" +
         h.server.url("/full/" + id) + R"(", "downloadLocation": "loc-)" + id + R"(", "author": "Author )" + id +
         R"(", "authorUrl": "https://unsplash.com/@)" + id + R"(", "photoUrl": "https://unsplash.com/photos/)" + id +
         R"("})";
}

// A small JPEG: what the image host sends for every full picture.
std::string photo_panel_jpeg() {
  vl::RgbaImage img{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200)};
  const auto jpg = vl_image::encode_jpeg(img, 80);
  // EXPECT, since ASSERT cannot be used in a function that returns a value; a failed encode is
  // reported and an empty string goes on.
  EXPECT_TRUE(jpg);
  return jpg ? std::string(jpg->begin(), jpg->end()) : std::string();
}

// The backend and image host: page P of any query lists `pages[P - 1]`, a download location
// leads to the photo's full picture on the image host.
struct PhotoPanelHosts {
  vorelle::testing::LibraryHosts h{"photo-panel"};
  std::vector<std::vector<std::string>> pages;
  // Sent as it stands, whatever the size of `pages`: a test with two pages sets both.
  std::uint32_t total_pages = 1;
  // While set, these replace the normal answer to a search or to a download request; a test may
  // set one midway, before the request it should hit.
  std::optional<Reply> search_failure, download_failure;
  std::string jpeg = photo_panel_jpeg();
  // The handler keeps `this` and reads the members at each request, so tests can fill `pages`
  // after construction, but the object must stay where it was built.
  PhotoPanelHosts() {
    h.server.respond("/functions/v1/unsplash", [this](const Recorded& r) {
      const auto body = vl_json::parse(r.body);
      if (!body || !body->is_object()) return Reply{400, "{}"};
      // Searches and download requests share one path; the "download" key alone tells them apart.
      if (const vl_json::Value* loc = body->find("download")) {
        if (download_failure) return *download_failure;
        // Drops the four characters of "loc-": "loc-p1" becomes "p1", and the answer points to
        // "/full/p1".
        const std::string id(loc->as_string().substr(4));
        return Reply{200, R"({"url": ")" + h.server.url("/full/" + id) + R"("})"};
      }
      if (search_failure) return *search_failure;
      // Pages count from 1: page 2 reads `pages[1]`, and a page past the end gives an empty list,
      // not an error. A search body must carry "page".
      const std::uint64_t page = body->find("page")->as_u64();
      std::string results;
      for (const std::string& id : page <= pages.size() ? pages[page - 1] : std::vector<std::string>{})
        results += (results.empty() ? "" : ", ") + photo_panel_photo(h, id);
      return Reply{200, R"({"results": [)" + results + R"(], "totalPages": )" + std::to_string(total_pages) + "}"};
    });
    // Only these three ids have pictures. The thumbnails are plain text, enough for tests that
    // look at file names and request counts. The full picture is registered with its size query,
    // although the url handed out above is the bare "/full/p1": the fetch must add exactly this
    // query to find it.
    for (const char* id : {"p1", "p2", "p3"}) {
      h.server.reply("/thumb/" + std::string(id) + ".jpg", {200, "thumb of " + std::string(id)});
      h.server.reply("/full/" + std::string(id) + "?w=3840&fm=jpg&q=85", {200, jpeg});
    }
  }
  // The bodies the backend got, in order.
  std::vector<std::string> searches() const {
    std::vector<std::string> out;
    // Told apart by text here, so a search for the word "download" would be left out of the list.
    for (const Recorded& r : h.server.requests())
      if (r.path == "/functions/v1/unsplash" && r.body.find("download") == std::string::npos) out.push_back(r.body);
    return out;
  }
  // Counts exact matches, so the path must be given with its query string, if it has one.
  std::size_t requests_to(const std::string& path) const {
    const auto paths = h.server.paths();
    return static_cast<std::size_t>(std::count(paths.begin(), paths.end(), path));
  }
};

// The panel drawn alone over a fixture editor, the texts of its last frame kept.
struct PhotoPanelFrames {
  Opened o;
  // Built from `*o`, so it must stay declared after `o`.
  ViewFrames v;
  std::vector<std::string> texts;
  explicit PhotoPanelFrames(const std::string& name) : o(open_inspector(name)), v(*o, SidebarSection::General) {
    v.draw = [this](ui::Context& ctx) {
      ui::RecordingPainter rec;
      {
        // The inner block ends `into` before the recording is read.
        widgets::PaintInto into(rec);
        sidebar::unsplash::panel(ctx, o->view());
      }
      // Only the last frame's texts are kept, so a test draws another frame after a change of
      // state before it asks `shows`.
      texts.clear();
      for (const auto& t : rec.all<ui::shape::Text>()) texts.push_back(t.text);
    };
  }
  PanelState& state() { return o->panel_memory.get<PanelState>(); }
  // Matches one whole text: "Unsplash" finds the credit's word, not an error line that begins with
  // "Unsplash: ".
  bool shows(std::string_view text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
  std::size_t steps() { return o->document.history.undo_steps().size(); }
  // Frames until `done` holds (the workers answer on their own threads).
  void frames_until(const std::function<bool()>& done) {
    // `done` is tested before each frame, so nothing is drawn when it already holds.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !done() && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      v.frame();
    }
    // ASSERT leaves only this helper; after a timeout the calling test runs on.
    ASSERT_TRUE(done()) << "timed out";
  }
  std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (const Photo& p : state().photos) out.push_back(p.id);
    return out;
  }
};

TEST(PhotoPanel, TheFirstDisplayBrowsesThenPagesAppendAndASearchFromTheFieldStartsOver) {
  PhotoPanelHosts hosts;
  hosts.pages = {{"p1", "p2"}, {"p2", "p3"}};
  hosts.total_pages = 2;
  PhotoPanelFrames f("photo-panel-pages");
  f.v.frame();
  EXPECT_TRUE(f.shows("Loading photos\u2026"));
  f.frames_until([&] { return !f.state().search; });
  EXPECT_EQ(f.ids(), (std::vector<std::string>{"p1", "p2"}));
  f.frames_until([&] { return f.state().thumbnails.size() == 2; });
  EXPECT_EQ(f.state().thumbnails.at("p1").filename(), "p1.jpg");

  f.v.click("Load more");
  f.v.frame();
  EXPECT_FALSE(f.v.has("Load more")) << "hidden while a page loads";
  f.frames_until([&] { return !f.state().search; });
  EXPECT_EQ(f.ids(), (std::vector<std::string>{"p1", "p2", "p2", "p3"})) << "a photo listed again shows twice";
  // Four list entries but three distinct ids, and thumbnails are keyed by id.
  f.frames_until([&] { return f.state().thumbnails.size() == 3; });
  EXPECT_EQ(hosts.requests_to("/thumb/p2.jpg"), 1u) << "a thumbnail already fetched is not fetched again";
  f.v.frame();
  EXPECT_FALSE(f.v.has("Load more")) << "hidden on the last page";

  // The mark spans the search row; a point 40 in from its left edge lands in the text field.
  const ui::Rect row = f.v.control("photo search");
  f.v.click_at({row.min.x + 40, row.center().y});
  f.v.type("sea");
  // Press and release come in separate frames; the count of three searches below shows that the
  // pair starts just one.
  f.v.frame({ui::ev::Key{ui::key::Enter, true}});
  f.v.frame({ui::ev::Key{ui::key::Enter, false}});
  f.frames_until([&] { return !f.state().search; });
  EXPECT_EQ(f.ids(), (std::vector<std::string>{"p1", "p2"})) << "page 1 replaces the list";
  const auto searches = hosts.searches();
  ASSERT_EQ(searches.size(), 3u) << "one search for Enter";
  // Position, query and page of each request: the first browse and "Load more" send an empty
  // query, and the typed search goes back to page 1.
  for (const auto& [k, query, page] : {std::tuple{0, "", 1u}, std::tuple{1, "", 2u}, std::tuple{2, "sea", 1u}}) {
    const auto body = vl_json::parse(searches[static_cast<std::size_t>(k)]);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->find("query")->as_string(), query);
    EXPECT_EQ(body->find("page")->as_u64(), page);
  }
  EXPECT_EQ(f.steps(), 0u);
}

// A panel whose first page has come: p1 and p2 listed, nothing running.
void photo_panel_listed(PhotoPanelFrames& f, const PhotoPanelHosts& hosts) {
  // Seeds the state the panel itself draws from. `started` keeps it from sending its own first
  // browse, and equal page numbers leave no further page to load. Photos are appended, so the list
  // must be empty beforehand.
  PanelState& st = f.state();
  st.started = true;
  for (const char* id : {"p1", "p2"}) {
    auto photo = vl_json::read_text<Photo>(photo_panel_photo(hosts.h, id));
    ASSERT_TRUE(photo);
    st.photos.push_back(*photo);
  }
  st.current_page = st.total_pages = 1;
}

TEST(PhotoPanel, APickedPhotoIsDownloadedIntoThePackageAndBecomesTheBackgroundInOneStep) {
  PhotoPanelHosts hosts;
  PhotoPanelFrames f("photo-panel-pick");
  photo_panel_listed(f, hosts);
  f.v.frame();
  EXPECT_FALSE(f.shows("Copy credit")) << "no credit before a photo is chosen";
  f.v.click("photo p1");
  EXPECT_EQ(f.state().downloading, "p1");
  f.v.click("photo p2");  // ignored while p1 downloads
  f.frames_until([&] { return !f.state().download; });
  EXPECT_FALSE(f.state().downloading);
  // `download` ends on failure as well; only the empty `error` shows that the pick succeeded.
  ASSERT_FALSE(f.state().error) << *f.state().error;

  const auto& background = f.o->project().config.styles.background;
  EXPECT_EQ(background.type, "unsplash");
  EXPECT_EQ(background.unsplash, vl_services::unsplash::photo_value(f.state().photos[0], "unsplash-p1.jpg"));
  EXPECT_EQ(vl_http::testing::read_file(f.o.dir / "assets" / "unsplash-p1.jpg"), hosts.jpeg);
  // Shows that the second click was dropped, not queued until p1 was done.
  EXPECT_EQ(hosts.requests_to("/full/p2?w=3840&fm=jpg&q=85"), 0u);
  EXPECT_EQ(f.steps(), 1u);

  f.v.frame();
  // The credit line is drawn in pieces, so each is looked up by itself.
  for (const char* text : {"Photo by", "Author p1", "on", "Unsplash",
                           "Credit the photographer: put this in the video's description wherever you publish it."})
    EXPECT_TRUE(f.shows(text)) << text;
  f.v.click("Copy credit");
  EXPECT_EQ(ui::clipboard_text(), vl_services::unsplash::credit(*background.unsplash));

  f.v.click("photo p1");  // the background's own photo
  EXPECT_FALSE(f.state().download);
  EXPECT_EQ(f.steps(), 1u);
}

TEST(PhotoPanel, AFailedSearchOrDownloadShowsTheServicesTextAndLeavesTheProject) {
  PhotoPanelHosts hosts;
  hosts.search_failure = Reply{404, "{}"};
  PhotoPanelFrames f("photo-panel-failures");
  // A full copy, so the comparison at the end catches a change anywhere in the project.
  const vl_project::Project before = f.o->project().clone();
  f.v.frame();
  f.frames_until([&] { return !f.state().search; });
  ASSERT_TRUE(f.state().error);
  f.v.frame();
  EXPECT_TRUE(f.shows("Unsplash: " + *f.state().error)) << *f.state().error;
  // A failed search also leaves the list empty, but must not read as a search without matches.
  EXPECT_FALSE(f.shows("No photos found."));

  hosts.download_failure = Reply{500, R"({"error": "quota"})"};
  photo_panel_listed(f, hosts);
  f.v.click("photo p2");
  // The search's error was still set up to this click, so any error found after the wait belongs
  // to the download.
  EXPECT_FALSE(f.state().error) << "a download start clears the error";
  f.frames_until([&] { return !f.state().download; });
  ASSERT_TRUE(f.state().error);
  f.v.frame();
  EXPECT_TRUE(f.shows("Unsplash: " + *f.state().error));
  EXPECT_EQ(f.ids(), (std::vector<std::string>{"p1", "p2"})) << "the grid keeps its photos";
  EXPECT_EQ(f.o->project(), before);
  EXPECT_EQ(f.steps(), 0u);
  EXPECT_FALSE(fs::exists(f.o.dir / "assets" / "unsplash-p2.jpg"));
}

// The General view draws the panel as the body of its Unsplash tab.
TEST(PhotoPanel, TheGeneralViewsUnsplashTabHoldsThePanel) {
  PhotoPanelHosts hosts;
  hosts.pages = {{"p1"}};
  Opened o = open_inspector("photo-panel-general",
                            [](vl_project::Project& p) { p.config.styles.background.type = "unsplash"; });
  ViewFrames v(*o, SidebarSection::General);
  auto& st = o->panel_memory.get<PanelState>();
  // `search` is also empty before the first frame; without the test of `started` the loop would
  // end before drawing anything.
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       (!st.started || st.search) && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    v.frame();
  }
  // Draws once more with the photos that arrived, so that their tiles are marked.
  v.frame();
  EXPECT_TRUE(v.has("photo search"));
  EXPECT_TRUE(v.has("photo p1"));
}

}  // namespace
}  // namespace vorelle::editor
