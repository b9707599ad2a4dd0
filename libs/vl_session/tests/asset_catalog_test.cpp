/*
 * Resolves background, audio and lookup-table names against a list of asset folders and then an
 * asar archive. The tests plant tiny files under a fresh folder, pack some of them into an
 * archive, and build the catalogue either from environment variables or straight from a folder
 * list. Most files hold placeholder text, because listing and lookup are judged by names and paths
 * alone. The last test turns to the real assets folder of the source tree and decodes what it
 * finds there.
 */
#include "vl_session/assets/asset_catalog.h"

#include "asar_fixtures.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "vl_image/png_encode.h"
#include "vl_image/decode.h"
#include "vl_render/lut.h"
#include "vl_session/system_wallpapers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace vl_session::assets {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::write_file;

// Every byte of the raw image is 200, so 8 by 6 pixels make 192 equal bytes before encoding. The
// width becomes a size_t first, which keeps the product out of 32-bit arithmetic.
std::string png_bytes(std::uint32_t w, std::uint32_t h) {
  vl::RgbaImage img{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 200)};
  auto png = vl_image::encode_png(img, vl_image::kFastPng);
  return {png->begin(), png->end()};
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(AssetCatalog, SearchOrderFromTheEnvironment) {
  const fs::path dir = testing::fresh_folder();
  write_file(dir / "mine/backgrounds/Mine/a.png", "mine");
  write_file(dir / "app/assets/backgrounds/macOS/from-archive.jpg", "archived");
  // The same name lies in the folder and in the archive with different content, so the path that
  // comes back tells which source won.
  write_file(dir / "app/assets/backgrounds/Mine/a.png", "archived too");
  const fs::path installed = dir / "home/Applications/Roveri Reveze.app/Contents/Resources/app.asar";
  fs::create_directories(installed.parent_path());
  ASSERT_TRUE(testing::pack_asar(dir / "app", installed));
  // This one has to be a real picture: the wallpaper scan reads it and lists it further down as
  // img0.jpg.
  write_file(dir / "windows/Web/Wallpaper/Windows/img0.png", png_bytes(8, 6));

  // The variables must be in place before create(), which takes its folders, the archive and the
  // cache location from them.
  ScopedEnv assets("VL_ASSETS", (dir / "mine").string());
  ScopedEnv home("HOME", (dir / "home").string());
  ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
  ScopedEnv local("LOCALAPPDATA", (dir / "local").string());
  ScopedEnv system("SystemRoot", (dir / "windows").string());
  // With nullopt the variable is absent and the archive stays on; further down an empty value is
  // already enough to switch it off.
  ScopedEnv archive_on("VL_NO_ROVERI_REVEZE", std::nullopt);

  const AssetCatalog catalog = AssetCatalog::create();
  const fs::path wallpapers = dir / "local/vorelle/system-wallpapers";
  // An assertion that stops the test, since front() and back() on an empty list would be
  // undefined.
  ASSERT_GE(catalog.dirs().size(), 2u);
  EXPECT_EQ(catalog.dirs().front(), dir / "mine");
  EXPECT_EQ(catalog.dirs().back(), wallpapers);
  // Only the ends of the search order are pinned; the source tree's folder may stand anywhere
  // between them.
  EXPECT_NE(std::find(catalog.dirs().begin(), catalog.dirs().end(), fs::path(VL_SOURCE_DIR) / "assets"),
            catalog.dirs().end());
  ASSERT_TRUE(catalog.roveri_reveze());

  // The folder overrides the archive; the archive serves what no folder holds.
  EXPECT_EQ(background_path(catalog, "Mine/a.png"), dir / "mine/backgrounds/Mine/a.png");
  // An archived file is handed out as a real path in the cache. Its path inside the archive,
  // assets/backgrounds/..., is appended to cache/vorelle/assets, hence the doubled "assets".
  EXPECT_EQ(background_path(catalog, "macOS/from-archive.jpg"),
            dir / "cache/vorelle/assets/assets/backgrounds/macOS/from-archive.jpg");

  // The scan the catalogue started has run (or this one waits for it).
  system_wallpapers::scan(wallpapers);
  const auto names = backgrounds(catalog);
  EXPECT_TRUE(contains(names, "Mine/a.png"));
  EXPECT_TRUE(contains(names, "macOS/from-archive.jpg"));
  EXPECT_TRUE(contains(names, "Windows/img0.jpg"));
  // Held by the folder and by the archive, yet listed once.
  EXPECT_EQ(std::count(names.begin(), names.end(), "Mine/a.png"), 1);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(system_wallpapers::default_wallpaper(), "Windows/img0.jpg");

  {
    ScopedEnv archive_off("VL_NO_ROVERI_REVEZE", "");
    const AssetCatalog without = AssetCatalog::create();
    EXPECT_FALSE(without.roveri_reveze());
    EXPECT_FALSE(contains(backgrounds(without), "macOS/from-archive.jpg"));
  }
  {
    // A VL_ASSETS that names a file instead of a folder is left out of the search order, and
    // without LOCALAPPDATA there is no wallpaper folder either. The archive's copy of Mine/a.png
    // then answers for the name that the folder served before.
    ScopedEnv not_a_folder("VL_ASSETS", (dir / "mine/backgrounds/Mine/a.png").string());
    ScopedEnv no_local("LOCALAPPDATA", std::nullopt);
    const AssetCatalog other = AssetCatalog::create();
    EXPECT_NE(other.dirs().front(), dir / "mine/backgrounds/Mine/a.png");
    EXPECT_EQ(std::find(other.dirs().begin(), other.dirs().end(), wallpapers), other.dirs().end());
    EXPECT_EQ(background_path(other, "Mine/a.png"), dir / "cache/vorelle/assets/assets/backgrounds/Mine/a.png");
  }
}

// Folders and archive are passed in directly, so nothing here depends on the environment. Several
// files exist only to be left out of a listing, and the expected lists are complete, so one extra
// entry fails the test.
TEST(AssetCatalog, CataloguesAndLookups) {
  const fs::path dir = testing::fresh_folder();
  write_file(dir / "one/backgrounds/Shared/same.png", "one");
  // A file with no group folder is missing from the listing but still resolves by name.
  write_file(dir / "one/backgrounds/loose.png", "loose");
  // Folder entries are listed exactly two levels deep, whatever they are: Group/sub appears
  // although it is a folder, and deeper.png does not.
  write_file(dir / "one/backgrounds/Group/sub/deeper.png", "x");
  write_file(dir / "one/luts/Warm.CUBE", "lut");
  write_file(dir / "one/luts/a.cub", "not a lut");
  // The ending is matched on the last five characters without regard to case, so a name that is
  // nothing but ".cube" passes while the four characters of "cube" cannot.
  write_file(dir / "one/luts/.cube", "five bytes: listed");
  write_file(dir / "one/luts/cube", "too short");
  write_file(dir / "one/background-audio/Chill/Lofi Morning.mp3", "a");
  write_file(dir / "one/background-audio/Chill/Lofi Morning-XYZ999.ogg", "b");
  write_file(dir / "two/backgrounds/Shared/same.png", "two");
  write_file(dir / "two/luts/cool.cube", "lut");
  // The archive's listing leaves out the upper-case ending, yet a lookup by the exact name still
  // finds the file.
  write_file(dir / "app/assets/backgrounds/macOS/x.JPG", "upper");
  write_file(dir / "app/assets/backgrounds/macOS/y.png", "png");
  write_file(dir / "app/assets/backgrounds/z.gif", "gif");
  write_file(dir / "app/assets/background-audio/Mix/tune.m4a", "m4a");
  // Lookup tables are listed from the folders only, so this one must not show up.
  write_file(dir / "app/assets/luts/archived.cube", "lut");
  ASSERT_TRUE(testing::pack_asar(dir / "app", dir / "app.asar"));
  // The order of the folders is their priority: "one" answers before "two" for Shared/same.png.
  const AssetCatalog catalog({dir / "one", dir / "two"}, AsarArchive::open(dir / "app.asar", dir / "cache"));

  EXPECT_EQ(backgrounds(catalog),
            (std::vector<std::string>{"Group/sub", "Shared/same.png", "macOS/y.png"}));
  // Sorting is by byte value: a hyphen comes before a full stop, which puts the XYZ999 file first.
  // The track lookup below depends on that order.
  EXPECT_EQ(background_audio(catalog), (std::vector<std::string>{"Chill/Lofi Morning-XYZ999.ogg",
                                                                  "Chill/Lofi Morning.mp3", "Mix/tune.m4a"}));
  // In byte order the full stop precedes capitals, and capitals precede small letters.
  EXPECT_EQ(luts(catalog), (std::vector<std::string>{".cube", "Warm.CUBE", "cool.cube"}));

  EXPECT_EQ(background_path(catalog, "Shared/same.png"), dir / "one/backgrounds/Shared/same.png");
  EXPECT_EQ(background_path(catalog, "loose.png"), dir / "one/backgrounds/loose.png");
  EXPECT_EQ(background_path(catalog, "macOS/x.JPG"), dir / "cache/assets/backgrounds/macOS/x.JPG");
  EXPECT_EQ(lut_path(catalog, "Warm"), std::nullopt);  // luts/Warm, then luts/Warm.cube: neither exists
  EXPECT_EQ(lut_path(catalog, "Warm.CUBE"), dir / "one/luts/Warm.CUBE");
  // Neither folder has luts/cool, so the name is tried again with .cube added and is found in the
  // second folder.
  EXPECT_EQ(lut_path(catalog, "cool"), dir / "two/luts/cool.cube");
  // Equal track keys: the first listed entry decides.
  EXPECT_EQ(background_audio_path(catalog, "Chill/Lofi Morning-AbC123x.mp3"),
            dir / "one/background-audio/Chill/Lofi Morning-XYZ999.ogg");
  // The track key ignores the folder, the suffix after the hyphen and the extension, so
  // Elsewhere/tune-ABC1234.mp3 is served by Mix/tune.m4a.
  EXPECT_EQ(background_audio_path(catalog, "Elsewhere/tune-ABC1234.mp3"), dir / "cache/assets/background-audio/Mix/tune.m4a");
  EXPECT_EQ(background_audio_path(catalog, "Unknown.mp3"), std::nullopt);
  // Names from project files stay inside the assets folders.
  EXPECT_EQ(background_path(catalog, "../../one/luts/Warm.CUBE"), std::nullopt);
  // An absolute path is refused although the file exists. Joining one to a folder with
  // std::filesystem would discard the folder altogether.
  EXPECT_EQ(catalog.resolve((dir / "one/luts/Warm.CUBE").string()), std::nullopt);

  // No folders and a null archive make a valid catalogue in which each listing is empty and
  // lookups find nothing.
  const AssetCatalog empty({}, nullptr);
  EXPECT_TRUE(backgrounds(empty).empty());
  EXPECT_TRUE(background_audio(empty).empty());
  EXPECT_TRUE(luts(empty).empty());
  EXPECT_EQ(background_path(empty, "Shared/same.png"), std::nullopt);
}

}  // namespace
}  // namespace vl_session::assets

namespace vl_session::assets {
namespace {

// The files the program ships: the default backgrounds of new projects are there, every picture
// decodes and every lookup table parses.
TEST(ShippedAssets, DefaultsDecodeAndParse) {
  // One folder and no archive, so the files installed on the machine cannot influence the result.
  const AssetCatalog shipped({std::filesystem::path(VL_SOURCE_DIR) / "assets"}, nullptr);
  const auto names = backgrounds(shipped);
  EXPECT_TRUE(contains(names, "macOS/san-francisco-dark.jpg"));
  EXPECT_TRUE(contains(names, "Neon/dracula.jpg"));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The dereference relies on the rule that a listed name also resolves to a path.
    std::ifstream in(*background_path(shipped, name), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(vl_image::decode_image_rgba(bytes));
  }
  EXPECT_FALSE(background_audio(shipped).empty());
  // An empty list would let the loop below pass without checking a single table.
  ASSERT_FALSE(luts(shipped).empty());
  for (const std::string& name : luts(shipped)) {
    SCOPED_TRACE(name);
    auto lut = vl_render::load_cube(*lut_path(shipped, name));
    EXPECT_TRUE(lut) << lut.error().to_string();
  }
}

}  // namespace
}  // namespace vl_session::assets
