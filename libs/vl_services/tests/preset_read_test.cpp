// The agent host's preset reading and the editor's read the same folders to the same preset;
// where a description fails, each gives its own reading's text (the editor reads a description
// in the program's own layout from its text, with positions; the host from its value). A
// foreign preset whose settings do not read is listed by the editor, marked, and refused here.
#include "vl_services/preset.h"

#include "vl_http/testing/payload.h"
#include "vl_json/print.h"
#include "vl_project/file_io.h"

#include <gtest/gtest.h>

namespace vl_services::preset {
namespace {
namespace fs = std::filesystem;
namespace project_preset = vl_project::preset;

// Builds a config text in the grouped layout. It sets a crop rectangle and a camera crop, which a
// preset read must not bring along, and a background colour that must come through. The unknown
// keys audioKept and zzz are looked for later in the extra members of the audio group and of the
// config itself.
std::string grouped_config() {
  vl_project::Config c;
  c.crop.rect01 = {0.1, 0.1, 0.5, 0.5};
  c.crop.extra.insert("cropKept", 1);
  c.camera.crop01 = vl_project::Rect{0, 0, 0.5, 0.5};
  c.styles.background.color = "#123456";
  c.audio.extra.insert("audioKept", true);
  c.extra.insert("zzz", 1);
  return vl_json::print_compact(vl_project::write_config(c));
}

struct Case {
  const char* name;
  std::string description;
  std::string editor_error;  // after "JSON error in <meta.json>: "; "" when it reads
  // Empty when the host reads the preset. Otherwise this is the whole message after the file
  // prefix and is compared to its last character, while editor_error is only the beginning of the
  // editor's message.
  std::string host_error;
};

// Writes each description into a folder of its own and reads it with both readers. A case ends in
// one of three ways: both read it and the presets are equal, both fail with their own texts, or
// the editor lists it with the error kept in config_error while the host refuses it.
TEST(PresetRead, EditorAndHostReadTheSameFolders) {
  const fs::path dir = vl_http::testing::fresh_dir_for_this_test(VL_TEST_TMP);
  const std::string config = grouped_config();
  // The cases with an app member are held to the program's own layout, so a lacking version is an
  // error there; those without app are read as foreign. Editor texts for the own layout stop after
  // "column " because the number depends on how long the config text is. A foreign description
  // with a bad name gives the same text without a position in both readers.
  const Case cases[] = {
      {"own layout with kept keys",
       R"({"version": "4.0.0", "createdAt": 1, "app": {"version": "4.0.4", "x": 1}, "projectConfig": )" + config +
           R"(, "name": "Bright", "audio": [1.5]})",
       "", ""},
      {"own layout without version", R"({"app": {"version": "1"}, "projectConfig": )" + config + "}",
       "missing field `version` at line 1 column ", "missing field `version`"},
      {"own layout without version and config", R"({"app": {"version": "1"}})", "missing field `version` at line 1 column ",
       "missing field `version`"},
      {"app an array of one", R"({"version": "4.0.0", "app": ["9"], "projectConfig": )" + config + "}", "", ""},
      {"app an empty array", R"({"version": "4.0.0", "app": [], "projectConfig": )" + config + "}",
       "invalid length 0, expected struct AppInfo with 1 element at line 1 column ",
       "invalid length 0, expected struct AppInfo with 1 element"},
      {"app an array of two", R"({"version": "4.0.0", "app": ["1", "2"], "projectConfig": )" + config + "}",
       "trailing characters at line 1 column ", "invalid length 2, expected fewer elements in array"},
      {"app a string", R"({"version": "4.0.0", "app": "1", "projectConfig": )" + config + "}",
       "invalid type: string \"1\", expected struct AppInfo at line 1 column ", "invalid type: string \"1\", expected struct AppInfo"},
      {"own layout config not an object", R"({"version": "4.0.0", "app": ["1"], "projectConfig": 3})",
       "invalid type: integer `3`, expected struct Config at line 1 column ", "invalid type: integer `3`, expected struct Config"},
      {"own layout config without zooms", R"({"version": "4.0.0", "app": ["1"], "projectConfig": {"crop": {"rect01": [0, 0, 1, 1]}}})",
       "missing field `cursor` at line 1 column ", "missing field `cursor`"},
      {"foreign grouped", R"({"name": "Clean", "version": "2.1", "other": 1, "projectConfig": )" + config + "}", "", ""},
      {"foreign flat version 3", R"({"version": "3.2.1", "projectConfig": {"cursorSize": 2, "backgroundColor": "#ff0000"}})", "", ""},
      {"foreign name a number", R"({"name": 5, "projectConfig": )" + config + "}",
       "invalid type: integer `5`, expected a string", "invalid type: integer `5`, expected a string"},
      {"foreign unreadable", R"({"version": 3, "projectConfig": {"audio": 1}})", "",
       "invalid type: integer `1`, expected struct AudioConfig"},
      {"an array document", "[1, 2]", "", ""},
      {"crop and crop01 present", R"({"version": "4.0.0", "app": ["1"], "projectConfig": )" + config + "}", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name is part of the folder name, so no case finds the meta.json of another.
    const fs::path folder = dir / (std::string(c.name) + ".vorellepreset");
    fs::create_directories(folder);
    // The description is the value of the file's json member, so the case texts hold only that
    // inner value.
    ASSERT_TRUE(vl_project::write_file(folder / "meta.json", "{\"json\": " + c.description + "}"));
    const std::string prefix = "JSON error in " + (folder / "meta.json").string() + ": ";
    const auto editor = project_preset::read_preset(folder);
    const auto host = read_preset(folder);
    // An empty editor_error asks only that the editor lists the preset. The case "foreign
    // unreadable" comes through here too, although the host refuses it.
    if (c.editor_error.empty()) {
      ASSERT_TRUE(editor) << editor.error().fmt();
      EXPECT_EQ(editor->folder, folder);
      // The crop belongs to a recording and not to its look: the rectangle {0.1, 0.1, 0.5, 0.5}
      // written by grouped_config comes back as the default crop, and the camera crop as none.
      EXPECT_EQ(editor->description.project_config.crop, vl_project::CropConfig{});
      EXPECT_FALSE(editor->description.project_config.camera.crop01);
    } else {
      ASSERT_FALSE(editor);
      // rfind with start position 0 can match only at the beginning, so this is a prefix test that
      // leaves the column number open.
      EXPECT_EQ(editor.error().fmt().rfind(prefix + c.editor_error, 0), 0u) << editor.error().fmt();
    }
    if (c.host_error.empty()) {
      ASSERT_TRUE(host) << host.error().fmt();
      // Compares the whole preset, not just its config. A case with an empty host_error needs an
      // empty editor_error too, because the editor's result is dereferenced here.
      EXPECT_EQ(*host, *editor);
    } else {
      ASSERT_FALSE(host);
      EXPECT_EQ(host.error().fmt(), prefix + c.host_error);
      // Reached only when the editor read what the host refused. The config_error is the bare
      // message, whereas the host's error carries the file prefix in front of it.
      if (editor) {
        EXPECT_EQ(editor->config_error, c.host_error);  // listed, marked with the same message
      }
    }
  }
}

// Equal readings could still be equally wrong, so this test pins the values that the host's reader
// gives for each layout.
TEST(PresetRead, WhatEachDescriptionReadsAs) {
  const fs::path dir = vl_http::testing::fresh_dir_for_this_test(VL_TEST_TMP);
  // Overwrites the same meta.json on each call and hands the preset back by value, so earlier
  // results stay usable. A failed read is reported here and gives a default preset, which lets the
  // checks that follow run without dereferencing an error.
  const auto read = [&](const std::string& description) {
    const fs::path folder = dir / "p.roverirevezepreset";
    fs::create_directories(folder);
    EXPECT_TRUE(vl_project::write_file(folder / "meta.json", "{\"json\": " + description + "}"));
    auto preset = read_preset(folder);
    EXPECT_TRUE(preset) << preset.error().fmt();
    return preset ? std::move(*preset) : project_preset::Preset{};
  };
  const std::string config = grouped_config();

  const auto own = read(R"({"version": "4.0.0", "createdAt": 1, "app": {"version": "4.0.4", "x": 1}, "projectConfig": )" +
                        config + R"(, "name": "Bright", "audio": [1.5]})");
  EXPECT_EQ(own.description.app.version, "4.0.4");
  // Unknown members keep the order of the text, createdAt before audio, although known members
  // stand between them. This audio is a member of the description, not the audio group inside
  // projectConfig, so it counts as unknown.
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(own.description.extra)), R"({"createdAt":1,"audio":[1.5]})");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(own.description.project_config.extra)), R"({"zzz":1})");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(own.description.project_config.audio.extra)), R"({"audioKept":true})");

  const auto grouped = read(R"({"name": "Clean", "version": "2.1", "other": 1, "projectConfig": )" + config + "}");
  EXPECT_EQ(grouped.description.name, "Clean");
  // The description takes on the program's layout version, and the foreign version "2.1" moves to
  // app.version. The unknown member "other" is dropped, unlike in the own layout, while unknown
  // keys inside the config are kept.
  EXPECT_EQ(grouped.description.version, "4.0.0");
  EXPECT_EQ(grouped.description.app.version, "2.1");
  EXPECT_TRUE(grouped.description.extra.empty());
  EXPECT_EQ(grouped.description.project_config.styles.background.color, "#123456");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(grouped.description.project_config.extra)), R"({"zzz":1})");

  // In the flat layout the settings stand side by side in projectConfig; reading moves cursorSize
  // to cursor.size and backgroundColor to styles.background.color.
  const auto flat = read(R"({"version": "3.2.1", "projectConfig": {"cursorSize": 2, "backgroundColor": "#ff0000"}})");
  EXPECT_EQ(flat.description.app.version, "3.2.1");
  EXPECT_EQ(flat.description.project_config.cursor.size, 32);  // migrated from the old unit
  EXPECT_EQ(flat.description.project_config.styles.background.color, "#ff0000");

  // A document that is not an object still reads as a foreign preset, with the app version
  // "unknown" and no name.
  const auto array = read("[1, 2]");
  EXPECT_EQ(array.description.app.version, "unknown");
  EXPECT_FALSE(array.description.name);
  // Any string is taken as the version, even an empty one; only a version that is absent or not a
  // string becomes "unknown". A null name counts as no name, whereas the number 5 in the table
  // above is refused.
  EXPECT_EQ(read(R"({"version": ""})").description.app.version, "");
  EXPECT_EQ(read(R"({"version": 2, "name": null})").description.app.version, "unknown");

  const fs::path empty = dir / "empty";
  fs::create_directories(empty);
  // A folder without a meta.json gives an I/O error that names the file, not a JSON error. Only
  // the beginning is compared.
  EXPECT_EQ(read_preset(empty).error().fmt().rfind("I/O error at " + (empty / "meta.json").string() + ": ", 0), 0u);
}

}  // namespace
}  // namespace vl_services::preset
