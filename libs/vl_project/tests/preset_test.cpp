/*
 * Builds folders of presets and checks how they are listed, read, renamed, applied to a project
 * and deleted, and how a typed name becomes a file name. The tests for these operations share one
 * fixture builder but give it different folder names, so that edits in one do not reach another.
 * Several checks index into the listing, so they rely on its order: apple, Bright, nameless,
 * Old.flat.
 */
#include "vl_project/preset.h"

#include "package_fixture.h"
#include "vl_core/file_name.h"
#include "vl_project/file_io.h"
#include "vl_json/print.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace vl_project::preset {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;

// Both crops are set so that the listing test can see them dropped when a preset is read. The
// background colour is the part that has to survive.
std::string grouped_config_with_crop() {
  Config c;
  c.crop.rect01 = {0.1, 0.1, 0.5, 0.5};
  c.crop.extra.insert("kept", 1);
  c.camera.crop01 = Rect{0, 0, 0.5, 0.5};
  c.styles.background.color = "#123456";
  return vl_json::print_compact(write_config(c));
}

// The description goes in as raw text, which lets callers write wrong types and duplicate fields.
// ASSERT_TRUE returns from this helper only, so the calling test goes on after a failed write.
void put_preset(const fs::path& presets, const std::string& folder, const std::string& description) {
  fs::create_directories(presets / folder);
  ASSERT_TRUE(write_file(presets / folder / "meta.json", "{\"json\": " + description + "}"));
}

// Native, foreign flat, foreign grouped, broken and wrongly named presets.
fs::path presets_fixture(std::string_view name) {
  // Of the seven preset folders, four are meant to be listed. The others are broken, which has an
  // app but no version, upper, whose extension is in capitals, and .vorellepreset, which
  // std::filesystem treats as a name without an extension.
  const fs::path presets = fresh_folder(name);
  const std::string grouped = grouped_config_with_crop();
  put_preset(presets, "zeta.vorellepreset",
             R"({"version": "4.0.0", "app": {"version": "4.0.4-4926", "ignored": 1}, "projectConfig": )" + grouped +
                 R"(, "name": "Bright", "vlExtra": [1]})");
  put_preset(presets, "Old.flat.roverirevezepreset",
             R"({"version": "3.2.1", "projectConfig": {"cursorSize": 2, "backgroundColor": "#ff0000"}, "other": 1})");
  put_preset(presets, "grouped.vorellepreset", R"({"name": "apple", "projectConfig": )" + grouped + "}");
  put_preset(presets, "nameless.vorellepreset", R"({"version": "4.0.0", "app": ["9"], "projectConfig": )" + grouped + "}");
  put_preset(presets, "broken.vorellepreset", R"({"app": {"version": "1"}, "projectConfig": )" + grouped + "}");
  put_preset(presets, "upper.VORELLEPRESET", R"({"name": "upper"})");
  put_preset(presets, ".vorellepreset", R"({"name": "dot"})");
  EXPECT_TRUE(write_file(presets / "notes.txt", "x"));
  return presets;
}

std::vector<std::string> names(const std::vector<Preset>& presets) {
  std::vector<std::string> out;
  for (const Preset& p : presets) out.push_back(preset_name(p));
  return out;
}

TEST(Presets, ListingReadsNativeAndForeignDescriptionsInNameOrder) {
  const fs::path presets = presets_fixture("presets_list");
  const auto listed = list_presets(presets);
  // The order ignores case: by byte value "Bright" would come before "apple". A preset without a
  // name shows its folder's name minus the last extension, so Old.flat keeps its inner dot.
  EXPECT_EQ(names(listed), (std::vector<std::string>{"apple", "Bright", "nameless", "Old.flat"}));
  for (const Preset& p : listed) {
    SCOPED_TRACE(preset_name(p));
    EXPECT_EQ(p.description.project_config.crop, CropConfig{});
    EXPECT_FALSE(p.description.project_config.camera.crop01);
  }
  const Preset& grouped = listed[0];
  // This file has neither an app nor a version member to take it from.
  EXPECT_EQ(grouped.description.app.version, "unknown");
  EXPECT_EQ(grouped.description.project_config.styles.background.color, "#123456");
  const Preset& native = listed[1];
  EXPECT_EQ(native.description.app.version, "4.0.4-4926");
  // The unknown top-level member is kept, while the unknown one inside app is not among the
  // extras.
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(native.description.extra)), R"({"vlExtra":[1]})");
  // The app was written as the array ["9"], which is read by position.
  EXPECT_EQ(listed[2].description.app.version, "9");
  const Preset& flat = listed[3];
  // For a foreign preset the file's version, 3.2.1, becomes the app version, and the description
  // itself gets the native 4.0.0.
  EXPECT_EQ(flat.description.version, "4.0.0");
  EXPECT_EQ(flat.description.app.version, "3.2.1");
  EXPECT_FALSE(flat.description.name);
  EXPECT_EQ(flat.description.project_config.cursor.size, 32);  // migrated from the old unit
  EXPECT_EQ(flat.description.project_config.styles.background.color, "#ff0000");
  // Unlike the native preset, a foreign one does not carry over its unknown member "other".
  EXPECT_TRUE(flat.description.extra.empty());

  EXPECT_TRUE(list_presets(presets / "missing").empty());
}

TEST(Presets, ReadFailuresAndForeignFallbacks) {
  const fs::path presets = presets_fixture("presets_read");
  auto broken = read_preset(presets / "broken.vorellepreset");
  ASSERT_FALSE(broken);
  // The expected prefix stops before the column number, which depends on the length of the printed
  // configuration.
  EXPECT_EQ(broken.error().fmt().rfind("JSON error in " + (presets / "broken.vorellepreset" / "meta.json").string() +
                                           ": missing field `version` at line 1 column ",
                                       0),
            0u)
      << broken.error().fmt();
  EXPECT_TRUE(read_preset(presets / "missing.vorellepreset").error().is<Error::Io>());

  // A grouped configuration that does not read becomes the default one, marked with the
  // reader's message so that it is never applied in its place.
  put_preset(presets, "f.vorellepreset", R"({"projectConfig": {"audio": 1}, "version": 3})");
  auto defaulted = read_preset(presets / "f.vorellepreset");
  ASSERT_TRUE(defaulted) << defaulted.error().fmt();
  // The version is the number 3 and not a string, so it is not used.
  EXPECT_EQ(defaulted->description.app.version, "unknown");
  EXPECT_EQ(defaulted->description.project_config, Config::defaults());
  EXPECT_EQ(defaulted->config_error, "invalid type: integer `1`, expected struct AudioConfig");
  // The four presets of the fixture and this one.
  EXPECT_EQ(list_presets(presets).size(), 5u);  // listed with the others
  put_preset(presets, "f.vorellepreset", "[1, 2]");
  auto from_array = read_preset(presets / "f.vorellepreset");
  ASSERT_TRUE(from_array) << from_array.error().fmt();
  EXPECT_EQ(from_array->description.app.version, "unknown");
  EXPECT_FALSE(from_array->description.name);
  // An array has no configuration that could fail to read, so no error is marked.
  EXPECT_FALSE(from_array->config_error);
  put_preset(presets, "f.vorellepreset", R"({"name": 5})");
  // A name of the wrong type fails the whole preset, whereas a bad configuration only falls back
  // to the default.
  EXPECT_FALSE(read_preset(presets / "f.vorellepreset"));
  // Each of these has an app member and must fail to read, not fall back. An app written as an
  // array needs exactly one element: none and two are both refused.
  const std::pair<const char*, const char*> native_failures[] = {
      {R"({"version": "4", "app": [], "projectConfig": {}})", "invalid length 0, expected struct AppInfo with 1 element"},
      {R"({"version": "4", "app": ["1", "2"], "projectConfig": {}})", "trailing characters"},
      {R"({"version": "4", "name": "a", "app": ["1"], "name": "b"})", "duplicate field `name`"},
  };
  for (auto [description, failure] : native_failures) {
    SCOPED_TRACE(description);
    put_preset(presets, "f.vorellepreset", description);
    const std::string text = read_preset(presets / "f.vorellepreset").error().fmt();
    EXPECT_EQ(text.rfind("JSON error in " + (presets / "f.vorellepreset" / "meta.json").string() + ": " + failure, 0), 0u)
        << text;
  }
}

TEST(Presets, NamesPathsAndTheExistenceTest) {
  const fs::path presets = presets_fixture("presets_names");
  EXPECT_TRUE(preset_exists(presets, "BRIGHT"));
  // With the spaces and the question mark dropped and case ignored, this matches
  // zeta.vorellepreset, although that preset is named Bright.
  EXPECT_TRUE(preset_exists(presets, " Zeta? "));  // the folder's stem, whatever the name says
  EXPECT_FALSE(preset_exists(presets, "broken"));  // it does not read
  EXPECT_EQ(preset_path(presets, "My: preset"), presets / "My preset.vorellepreset");
}

// The presets live in the documents folder the desktop names (the XDG user dirs file), else in
// ~/Documents.
TEST(Presets, TheFolderIsInTheUsersDocumentsFolder) {
  const char* home = std::getenv("HOME");
  // The text is copied because the later setenv may invalidate the pointer from getenv. After
  // that, home is only tested for null, to tell an unset variable from an empty one.
  const std::string saved = home ? home : "";
  const fs::path config = fs::path(VL_TEST_TMP) / "presets_user_dirs";
  fs::create_directories(config);
  // Points the lookup at the test's own folder, so that the settings of whoever runs the test have
  // no influence.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const struct {
    const char* user_dirs;  // the file's text; none: no file
    std::optional<fs::path> folder;
  } cases[] = {
      {nullptr, "/home/someone/Documents/Vorelle Presets"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "/home/someone/Papers/Vorelle Presets"},
      {"# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs/Vorelle Presets"},
  };
  setenv("HOME", "/home/someone", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user_dirs ? c.user_dirs : "no file");
    // The folder is not emptied between runs, so a file left by an earlier run would spoil the
    // first case, which needs none.
    fs::remove(config / "user-dirs.dirs");
    if (c.user_dirs) std::ofstream(config / "user-dirs.dirs") << c.user_dirs;
    EXPECT_EQ(presets_dir(), c.folder);
  }
  unsetenv("HOME");
  // Without HOME there is no folder, even though the file of the last case still names an absolute
  // path.
  EXPECT_FALSE(presets_dir());
  if (home) setenv("HOME", saved.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
}

TEST(Presets, RenameDeleteAndApply) {
  const fs::path presets = presets_fixture("presets_edit");
  auto listed = list_presets(presets);
  // A copy, because rename_preset updates the folder of the preset it is given.
  Preset flat = listed[3];
  // Nothing is left of this name after cleaning, so the error names the preset's present folder.
  EXPECT_EQ(rename_preset(flat, " ?* ").error().fmt(),
            "I/O error at " + flat.folder.string() + ": empty preset name");
  // The same extension as flat, which a rename keeps, so both would need the same folder.
  put_preset(presets, "taken.roverirevezepreset", R"({})");
  EXPECT_EQ(rename_preset(flat, "taken").error().fmt(),
            "I/O error at " + (presets / "taken.roverirevezepreset").string() + ": a preset with this name already exists");
  ASSERT_TRUE(rename_preset(flat, "Renamed/flat"));
  EXPECT_EQ(flat.folder, presets / "Renamedflat.roverirevezepreset");
  auto reread = read_preset(flat.folder);
  ASSERT_TRUE(reread) << reread.error().fmt();
  EXPECT_EQ(reread->description.name, "Renamedflat");
  EXPECT_EQ(reread->description.app.version, "3.2.1");  // a native description now

  Preset native = listed[1];
  ASSERT_TRUE(rename_preset(native, "Bright"));  // its own name: rewritten in place
  EXPECT_EQ(native.folder, presets / "Bright.vorellepreset");
  // The first rename moved the preset from zeta.vorellepreset to the folder of its name. Now name
  // and folder already agree, and the preset must not count as a clash with itself.
  ASSERT_TRUE(rename_preset(native, "Bright"));
  const std::string text = *read_file(native.folder / "meta.json");
  // The extra member is written beside the name at the same depth, not inside an object of its
  // own.
  EXPECT_NE(text.find("\"name\": \"Bright\",\n    \"vlExtra\""), std::string::npos);
  EXPECT_EQ(text.find("\"meta\""), std::string::npos);

  // Applying: everything but the project's crop, then the asset files (not sub-folders).
  const fs::path package = fresh_folder("presets_edit_package") / "P.vorelle";
  fs::create_directories(native.folder / "assets" / "sub");
  ASSERT_TRUE(write_file(native.folder / "assets" / "logo.png", "png"));
  Config config;
  config.crop.rect01 = {0.2, 0.2, 0.6, 0.6};
  // Set beforehand so that its absence afterwards proves something: the camera crop follows the
  // preset, which has none, while crop.rect01 stays the project's.
  config.camera.crop01 = Rect{0, 0, 1, 1};
  ASSERT_TRUE(copy_preset_assets(native, config, package));
  EXPECT_EQ(config.crop.rect01, (Rect{0.2, 0.2, 0.6, 0.6}));
  EXPECT_FALSE(config.camera.crop01);
  EXPECT_EQ(config.styles.background.color, "#123456");
  EXPECT_EQ(*read_file(package / "assets" / "logo.png"), "png");
  EXPECT_FALSE(fs::exists(package / "assets" / "sub"));
  // A file that cannot be copied (a folder holds its place) is reported, the look still applied.
  const fs::path blocked = fresh_folder("presets_edit_blocked") / "B.vorelle";
  fs::create_directories(blocked / "assets" / "logo.png");
  Config other;
  auto refused = copy_preset_assets(native, other, blocked);
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().fmt().starts_with("I/O error at " + (blocked / "assets" / "logo.png").string() + ": "));
  EXPECT_EQ(other.styles.background.color, "#123456");
  const fs::path untouched = fresh_folder("presets_edit_untouched");
  // This preset has no assets folder, so the copy succeeds without creating anything in the
  // package.
  ASSERT_TRUE(copy_preset_assets(listed[0], config, untouched));
  EXPECT_TRUE(fs::is_empty(untouched));

  ASSERT_TRUE(delete_preset(native));
  EXPECT_FALSE(fs::exists(presets / "Bright.vorellepreset"));
  // The preset "taken" holds only an empty object, yet it reads and is listed under its folder's
  // name.
  EXPECT_EQ(names(list_presets(presets)), (std::vector<std::string>{"apple", "nameless", "Renamedflat", "taken"}));
}

std::string sanitize(std::string_view name) { return vl::sanitize_file_name(name, vl::kPresetFileName); }

TEST(SanitizeName, Table) {
  // Forbidden characters are dropped without a substitute, so "a: b" becomes "a b". The third case
  // trims a no-break space and an ideographic space at the ends but keeps the accent, the inner
  // space and the full stop.
  const std::pair<const char*, const char*> cases[] = {
      {"My: \"preset\" <1>?", "My preset 1"},
      {"a/b\\c*d'e`f|g", "abcdefg"},
      {"\u00a0 Caf\u00e9 . \u3000", "Caf\u00e9 ."},
      {"?:", ""},
      {"a: b", "a b"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(sanitize(in), out) << in;
  const std::string long_name(150, 'x');
  // The limit is 100 characters, counted as characters and not bytes, as the accented name below
  // shows.
  EXPECT_EQ(sanitize(long_name), std::string(100, 'x'));
  std::string accented;
  for (int i = 0; i < 120; ++i) accented += "\u00e9";
  EXPECT_EQ(sanitize(accented).size(), 200u);  // 100 characters of two bytes
  // The name has 101 characters, so the cut removes the y and leaves the space last. Trimming
  // happens before the cut, and so that space stays.
  EXPECT_EQ(sanitize(std::string(99, 'x') + " y"), std::string(99, 'x') + " ");  // no second trim
}

}  // namespace
}  // namespace vl_project::preset
