// Unsplash photos through the local backend and the local image host.
#include "music_fixture.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_services/unsplash/photos.h"

#include <gtest/gtest.h>

namespace vl_services::unsplash {
namespace {

namespace fs = std::filesystem;
using vl_http::testing::Reply;

// The image links point at the local host. The download location does not: it is only sent to the
// backend as text.
Photo photo_at(const testing::MusicHosts& hosts, std::string id) {
  Photo p;
  p.id = std::move(id);
  p.thumb = hosts.link("/thumb.jpg");
  p.full = hosts.link("/full.jpg");
  p.download_location = "https://api.example/photos/" + p.id + "/download";
  p.author = "Ann";
  return p;
}

TEST(UnsplashPhotos, SearchSendsTheTrimmedQueryAndKeepsTheOrder) {
  testing::MusicHosts hosts;
  // Each result is a row read by position: id first, thumb and full next, and the description
  // ninth. Row "b" stops after eight values, so the ninth may be absent; row "a" has "x" there.
  hosts.server.reply("/functions/v1/unsplash",
                     {200, R"({"results": [["b","t","f",null,null,null,null,"d"], ["a","t","f",null,null,null,null,"d","x"]],
                               "totalPages": 4})"});
  auto photos = search("  red car ");
  ASSERT_TRUE(photos) << photos.error();
  ASSERT_EQ(photos->size(), 2u);
  EXPECT_EQ((*photos)[0].id, "b");
  EXPECT_EQ((*photos)[1].description, "x");
  // The call passes no page, so the 1 in the body is the default.
  EXPECT_EQ(hosts.server.requests().back().body, R"({"query":"red car","page":1})");
  // A result may also be an object with named fields, but a missing one fails the whole search and
  // is named in the error.
  hosts.server.reply("/functions/v1/unsplash", {200, R"({"results": [{"id": "a"}]})"});
  EXPECT_EQ(search("x").error(), "unexpected reply: missing field `thumb`");
}

TEST(UnsplashPhotos, DownloadsAskTheBackendThenTheImageHost) {
  testing::MusicHosts hosts;
  // Nothing in the test creates "assets", so the download has to make the folder itself.
  const auto dir = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "photos") / "assets";
  const std::string jpg = "jpeg bytes";
  // The backend's link already has a query, so the size and format parameters are joined to it
  // with "&".
  hosts.server.reply("/img?ixid=1&w=3840&fm=jpg&q=85", {200, jpg});
  hosts.server.reply("/full.jpg", {200, "full"});
  // It starts at -1, a value no finished download leaves, so the 1.0 checked below must have been
  // stored by the call.
  download::ProgressCell progress{-1};
  int notified = 0;

  // The link has to lie on the local image host, since a link to another host is refused.
  hosts.server.reply("/functions/v1/unsplash", {200, R"({"url": ")" + hosts.link("/img?ixid=1") + R"("})"});
  // The dot, slash and space of the id are dropped from the file name, giving "abcd".
  auto got = download_photo(photo_at(hosts, "a.b/c d"), dir, &progress, [&] { ++notified; });
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->second, "unsplash-abcd.jpg");
  EXPECT_EQ(vl_http::testing::read_file(dir / "unsplash-abcd.jpg"), jpg);
  EXPECT_EQ(hosts.server.requests().back().path, "/img?ixid=1&w=3840&fm=jpg&q=85");
  EXPECT_FALSE(hosts.server.requests().back().header("User-Agent").has_value());
  // Request 0 is the backend call, made before the image fetch. Parsing and printing the body
  // again makes the comparison independent of spacing and escaping.
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(vl_json::parse(hosts.server.requests().at(0).body).value())),
            R"({"download":"https://api.example/photos/a.b/c d/download"})");
  EXPECT_EQ(progress.load(), 1.0f);
  EXPECT_GE(notified, 1);

  // A url that is not text counts as none: the photo's own full link is fetched, without the added
  // parameters.
  hosts.server.reply("/functions/v1/unsplash", {200, R"({"url": 5})"});
  ASSERT_TRUE(download_photo(photo_at(hosts, "z"), dir, nullptr, {}));
  EXPECT_EQ(hosts.server.requests().back().path, "/full.jpg");
  // A url that is text but names another host is an error; the full link is not tried in its
  // place.
  hosts.server.reply("/functions/v1/unsplash", {200, R"({"url": "https://elsewhere.example/x"})"});
  EXPECT_EQ(download_photo(photo_at(hosts, "q"), dir, nullptr, {}).error(), "not an Unsplash image");
  EXPECT_EQ(testing::names_in(dir), (std::vector<std::string>{"unsplash-abcd.jpg", "unsplash-z.jpg"}));
}

TEST(UnsplashPhotos, ImageFetchesRefuseOtherHostsAndLargeImages) {
  testing::MusicHosts hosts;
  const auto dir = vl_http::testing::fresh_dir_for_this_test(fs::path(VL_TEST_TMP) / "photos");
  // One byte over the limit of 100 fails, while the same 101 bytes pass with a limit of 101, so
  // the limit itself is allowed.
  hosts.server.reply("/big", {200, std::string(101, 'x')});
  hosts.server.reply("/gone", {404, "no"});
  EXPECT_EQ(fetch_image(hosts.link("/big"), dir / "big.jpg", 100, nullptr, {}).error(), "image too large");
  EXPECT_TRUE(fetch_image(hosts.link("/big"), dir / "ok.jpg", 101, nullptr, {}));
  auto gone = fetch_image(hosts.link("/gone"), dir / "gone.jpg", 100, nullptr, {});
  ASSERT_FALSE(gone);
  EXPECT_TRUE(gone.error().starts_with("download failed: ")) << gone.error();
  // The right host is not enough: the link must be https as well.
  EXPECT_EQ(fetch_image("http://" + hosts.host + "/big", dir / "x.jpg", 100, nullptr, {}).error(), "not an Unsplash image");
  // The host is compared whole, so one that merely begins with the allowed name is refused.
  EXPECT_EQ(fetch_image("https://" + hosts.host + ".evil/big", dir / "x.jpg", 100, nullptr, {}).error(),
            "not an Unsplash image");
  // The refused and failed fetches leave no file behind, not even a partial one.
  EXPECT_EQ(testing::names_in(dir), std::vector<std::string>{"ok.jpg"});
}

TEST(UnsplashPhotos, ValuesCreditsAndNames) {
  ::setenv("VL_UNSPLASH_SITE", "unsplash.test", 1);
  Photo p;
  p.id = "id";
  p.author = "Ann";
  p.author_url = "https://u/ann";
  p.photo_url = "https://u/p?x=1";
  const vl_json::Value v = photo_value(p, "unsplash-id.jpg");
  EXPECT_EQ(vl_json::print_compact(v),
            R"({"image":"unsplash-id.jpg","id":"id","author":"Ann","authorUrl":"https://u/ann","photoUrl":"https://u/p?x=1","color":null})");
  // The referral parameters follow "?" on a link without a query and "&" on one that has a query
  // already.
  EXPECT_EQ(credit(v), "Photo by Ann (https://u/ann?utm_source=vorelle&utm_medium=referral) on Unsplash "
                       "(https://u/p?x=1&utm_source=vorelle&utm_medium=referral)");
  // An empty author and a null link fall back to a general wording and to the site named by the
  // environment variable.
  EXPECT_EQ(credit(*vl_json::parse(R"({"author": "", "photoUrl": null})")),
            "Photo by an Unsplash photographer on Unsplash (https://unsplash.test/?utm_source=vorelle&utm_medium=referral)");
  // A value that is not an object is credited like an empty object instead of failing.
  EXPECT_EQ(credit(vl_json::Value(5)), credit(vl_json::Value(vl_json::Object{})));
  EXPECT_EQ(image_file_name("a.b/c d_e-9"), "abcd_e-9");
  ::unsetenv("VL_UNSPLASH_SITE");
  testing::UserFolders folders;
  EXPECT_EQ(cache_dir(), folders.cache() / "unsplash");
}

}  // namespace
}  // namespace vl_services::unsplash
