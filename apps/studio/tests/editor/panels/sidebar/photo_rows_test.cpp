// The photo panel's rows on the widget kit's headless frames with injected input: when the
// search row asks for a search, what a search sends and which reply the panel keeps (against a
// local server standing for the backend), the tiles' texts, ring and clicks, and the credit's
// pieces and where its links lead.
#include "app/editor/panels/sidebar/photo_rows.h"
#include "app/editor/panels/sidebar/photo_search.h"
#include "scoped_env.h"
#include "support/kit_frames.h"
#include "support/library_hosts.h"
#include "support/native_shot.h"
#include "support/xvfb.h"
#include "ui/input.h"
#include "ui/png.h"
#include "ui/textures.h"
#include "vl_json/text_reader.h"
#include "widgets/area.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace vorelle::sidebar::unsplash {
namespace {

namespace fs = std::filesystem;
using vorelle::testing::KitFrames;
using vorelle::testing::LibraryHosts;

void photo_row_type(KitFrames& f, std::string_view ascii) {
  for (const char c : ascii) f.frame({ui::ev::Text{static_cast<char32_t>(c)}});
}

// A search row at the top of the window and how often it asked for a search.
struct PhotoSearchRowFrames {
  KitFrames f;
  std::string query;
  int searches = 0;
  ui::Rect row;
  PhotoSearchRowFrames() {
    f.body = [this](ui::Context& ctx) {
      const ImVec2 at = ImGui::GetCursorScreenPos();
      if (search_row(ctx, query)) ++searches;
      row = {{at.x, at.y}, {at.x + ImGui::GetContentRegionAvail().x, at.y + 38}};
    };
    f.frame();
    f.click(field());
    photo_row_type(f, "sea");
  }
  ui::Vec2 field() const { return {row.min.x + 40, row.center().y}; }
  ui::Vec2 button() const { return {row.max.x - 20, row.center().y}; }
};

TEST(PhotoRows, EnterOrSearchAsksOnceEvenInOneFrameAndAClickElsewhereNever) {
  {
    PhotoSearchRowFrames s;
    s.f.frame({ui::ev::Key{ui::key::Enter, true}});
    s.f.frame({ui::ev::Key{ui::key::Enter, false}});
    EXPECT_EQ(s.query, "sea");
    EXPECT_EQ(s.searches, 1);
  }
  {
    // The press on "Search" takes the focus from the field; the release comes with Enter.
    PhotoSearchRowFrames s;
    s.f.frame({ui::ev::PointerMoved{s.button()}});
    s.f.frame({ui::ev::PointerMoved{s.button()}});
    s.f.frame({ui::ev::Button{0, true}});
    s.f.frame({ui::ev::Button{0, false}, ui::ev::Key{ui::key::Enter, true}});
    s.f.frame({ui::ev::Key{ui::key::Enter, false}});
    EXPECT_EQ(s.searches, 1);
  }
  {
    PhotoSearchRowFrames s;
    s.f.click({s.row.center().x, s.row.max.y + 100});
    EXPECT_EQ(s.searches, 0);
  }
}

std::string photo_page_json(const std::string& id, int total_pages) {
  return R"({"results": [{"id": ")" + id + R"(", "thumb": "https://x.test/t", "full": "f", "downloadLocation": "d"}],
      "totalPages": )" + std::to_string(total_pages) + "}";
}

// Polls the way the panel does until the running search answered.
void photo_rows_await(PanelState& st, const LibraryHosts& h) {
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       st.search && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    poll_search(st, h.repaint);
  }
  ASSERT_FALSE(st.search) << "the search did not answer";
}

// A query of spaces browses (an empty query); a search started while another runs is the only
// one listened to, however late the older reply comes.
TEST(PhotoRows, ASearchSendsTheTrimmedQueryAndOnlyTheNewerReplyShows) {
  LibraryHosts h{"photo-rows"};
  h.server.respond("/functions/v1/unsplash", [](const vl_http::testing::Recorded& r) {
    const bool older = r.body.find("lake") != std::string::npos;
    vl_http::testing::Reply reply{200, photo_page_json(older ? "older" : "newer", 4)};
    if (older) reply.delay = std::chrono::milliseconds(400);
    return reply;
  });
  PanelState st;
  st.query = "lake";
  st.error = "earlier failure";
  start_search(st, h.repaint, 1);
  EXPECT_FALSE(st.error);
  st.query = "   ";
  start_search(st, h.repaint, 1);
  photo_rows_await(st, h);
  // Past the older reply's delay, which the panel must not take.
  for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
       std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    poll_search(st, h.repaint);
  }
  ASSERT_EQ(st.photos.size(), 1u);
  EXPECT_EQ(st.photos[0].id, "newer");
  EXPECT_EQ(st.current_page, 1u);
  EXPECT_EQ(st.total_pages, 4u);
  auto requests = h.server.requests();
  ASSERT_EQ(requests.size(), 2u);
  if (requests[1].body.find("lake") != std::string::npos) std::swap(requests[0], requests[1]);  // sent at once
  const auto body = vl_json::parse(requests[1].body);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->find("query")->as_string(), "");
  EXPECT_EQ(body->find("page")->as_u64(), 1u);
}

Photo photo_of(std::string id, std::optional<std::string> author) {
  Photo p;
  p.id = std::move(id);
  p.author = std::move(author);
  return p;
}

// Three tiles a row over a state whose third photo downloads, the first being the background.
struct PhotoTileFrames {
  KitFrames f;
  PanelState st;
  ui::ImageCache images;
  std::optional<Photo> pending;
  std::vector<ui::Rect> rects;
  std::vector<ui::shape::Text> texts;
  PhotoTileFrames() {
    st.photos = {photo_of("a", "Ann"), photo_of("b", std::nullopt), photo_of("c", "Cy")};
    st.downloading = "c";
    f.body = [this](ui::Context& ctx) {
      ui::RecordingPainter rec;
      rects.clear();
      {
        widgets::PaintInto into(rec);
        photo_tiles(ctx, images, st, std::string("a"), 120, pending, 3, &rects);
      }
      texts = rec.all<ui::shape::Text>();
    };
    f.frame();
  }
  bool painted(std::string_view text) const {
    return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text == text; });
  }
  bool any_percentage() const {
    return std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.text.ends_with("%"); });
  }
};

TEST(PhotoRows, TilesNameThePhotographerOrTheDownloadWhoseRingShowsOnlyAKnownFraction) {
  PhotoTileFrames t;
  EXPECT_EQ(tile_text(t.st.photos[0], t.st.downloading), "Photo by Ann");
  EXPECT_EQ(tile_text(t.st.photos[1], t.st.downloading), "Photo by ");
  EXPECT_EQ(tile_text(t.st.photos[2], t.st.downloading), "Downloading\u2026");
  ASSERT_EQ(t.rects.size(), 3u);
  EXPECT_EQ(t.rects[1].min.y, t.rects[0].min.y) << "one row of three";
  EXPECT_FALSE(t.any_percentage()) << "no fraction while the size is unknown";
  for (const auto& [progress, label] : {std::pair{0.456f, "46%"}, std::pair{1.7f, "100%"}}) {
    t.st.progress->store(progress);
    t.f.frame();
    EXPECT_TRUE(t.painted(label)) << label;
  }
}

TEST(PhotoRows, OnlyATileThatIsNeitherTheBackgroundNorDownloadingPicksItsPhoto) {
  PhotoTileFrames t;
  t.f.click(t.rects[2].center());
  EXPECT_FALSE(t.pending) << "the tile downloading";
  t.f.click(t.rects[0].center());
  EXPECT_FALSE(t.pending) << "the background's photo";
  t.f.click(t.rects[1].center());
  ASSERT_TRUE(t.pending);
  EXPECT_EQ(*t.pending, t.st.photos[1]);
}

// `xdg-open` on the PATH as a script noting what it was asked to open.
struct PhotoLinkOpener {
  fs::path dir = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "photo-opener");
  fs::path log = dir / "opened.txt";
  vl_session::testing::ScopedEnv path;
  PhotoLinkOpener() : path("PATH", dir.string() + ":" + std::getenv("PATH")) {
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  }
  std::string opened() const {
    std::string line;
    for (int i = 0; i < 500 && line.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream in(log);
      std::getline(in, line);
    }
    return line;
  }
};

// The credit's four pieces: the photographer a link only with both author and authorUrl as
// texts, "Unsplash" leading to the photo's page or else to the site's home.
TEST(PhotoRows, TheCreditFallsBackForAMissingAuthorAuthorUrlOrPhotoUrl) {
  struct Case {
    std::string value;
    std::string photographer;
    bool photographer_linked;
    std::string unsplash_opens;
  };
  const std::string referral = "utm_source=vorelle&utm_medium=referral";
  const Case cases[] = {
      {R"({"id": "a", "author": "Ann", "authorUrl": "https://unsplash.com/@ann", "photoUrl": "https://unsplash.com/photos/a"})",
       "Ann", true, "https://unsplash.com/photos/a?" + referral},
      {R"({"id": "b", "author": "Bo", "authorUrl": null})", "Bo", false, "https://unsplash.com/?" + referral},
      {R"({"id": "c", "author": null, "authorUrl": "https://unsplash.com/@c"})", "an Unsplash photographer", false,
       "https://unsplash.com/?" + referral},
  };
  const widgets::theme::Palette p = widgets::palette();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const PhotoLinkOpener opener;
    const auto value = vl_json::parse(c.value);
    ASSERT_TRUE(value);
    KitFrames f;
    std::vector<ui::shape::Text> texts;
    f.body = [&](ui::Context& ctx) {
      ui::RecordingPainter rec;
      {
        widgets::PaintInto into(rec);
        credit_line(ctx, *value);
      }
      texts = rec.all<ui::shape::Text>();
    };
    f.frame();
    f.frame();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "Photo by");
    EXPECT_EQ(texts[1].text, c.photographer);
    EXPECT_EQ(texts[2].text, "on");
    EXPECT_EQ(texts[3].text, "Unsplash");
    EXPECT_EQ(texts[1].color == p.colors[widgets::theme::role::Accent], c.photographer_linked);
    EXPECT_EQ(texts[0].color, p.colors[widgets::theme::role::MutedText]);
    EXPECT_LT(texts[0].at.x, texts[3].at.x);
    EXPECT_EQ(texts[0].at.y, texts[3].at.y) << "one line";
    f.click({texts[3].at.x + 5, texts[3].at.y + 5});
    EXPECT_EQ(opener.opened(), c.unsplash_opens);
  }
}

// A square PNG of one colour, standing for a fetched thumbnail.
fs::path photo_row_swatch(const fs::path& dir, const std::string& id, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  vl::RgbaImage img{64, 64, {}};
  img.pixels.resize(64 * 64 * 4);
  for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
    img.pixels[i] = static_cast<std::uint8_t>(r + (i / 4) % 64);
    img.pixels[i + 1] = g;
    img.pixels[i + 2] = b;
    img.pixels[i + 3] = 255;
  }
  const fs::path file = dir / (id + ".png");
  EXPECT_FALSE(ui::write_png(file, img));
  return file;
}

TEST(PhotoRowScreens, WriteTheTilesAndCreditAsTheyLook) {
  const auto display = vorelle::testing::virtual_display();
  if (!display) GTEST_SKIP() << "no Xvfb";
  vl_session::testing::ScopedEnv x("DISPLAY", *display);
  const fs::path dir = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "photo-row-screens");
  const fs::path shot = fs::path(VL_TEST_TMP) / "shots" / "photo-tiles.png";
  fs::create_directories(shot.parent_path());
  PanelState st;
  st.query = "mountain lake";
  st.photos = {photo_of("a", "Ann Lee"), photo_of("b", std::nullopt), photo_of("c", "Cy"), photo_of("d", "Dee")};
  st.thumbnails = {{"a", photo_row_swatch(dir, "a", 40, 90, 160)}, {"c", photo_row_swatch(dir, "c", 150, 60, 40)}};
  st.downloading = "c";
  st.progress->store(0.4f);
  const auto credit = vl_json::parse(R"({"id": "a", "author": "Ann Lee", "authorUrl": "https://unsplash.com/@ann"})");
  ASSERT_TRUE(credit);
  std::optional<Photo> pending;
  // The pictures need the window's GL context: made in its first frame, kept past its end.
  std::unique_ptr<ui::TextureStore> store;
  std::unique_ptr<ui::ImageCache> images;
  const vl::RgbaImage img = editor::testing::shoot(shot, {420, 360}, [&](ui::Context& ctx) {
    if (!store) {
      store = std::make_unique<ui::TextureStore>();
      images = std::make_unique<ui::ImageCache>(*store);
    }
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(420, 360));
    ImGui::Begin("photos", nullptr, ImGuiWindowFlags_NoDecoration);
    credit_line(ctx, *credit);
    search_row(ctx, st.query);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
    photo_tiles(ctx, *images, st, std::string("a"), std::floor((ImGui::GetContentRegionAvail().x - 16) / 3), pending, 3);
    ImGui::PopStyleVar();
    ImGui::End();
  });
  images.reset();
  EXPECT_EQ(img.width, 420u);
}

}  // namespace
}  // namespace vorelle::sidebar::unsplash
