/*
 * Checks opening a package: version detection, the files that are merged into the result, the
 * fallbacks for optional files and the text of the errors. detect_project_version picks the
 * reading path, and read_project then follows it for a single document. open_package adds the
 * folder around that: the data folder's entries, meta, markers and recording metadata. Tests that
 * break or change a package do so in a scratch copy, by rewriting one file and opening the folder
 * again.
 */
#include "vl_project/package.h"

#include "package_fixture.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_json/print.h"

#include <gtest/gtest.h>

#include <optional>

namespace vl_project {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::package_copy;

// For texts known to be valid JSON; the parse result is used unchecked.
vl_json::Value parsed(std::string_view text) { return *vl_json::parse(text); }

TEST(ProjectVersion, DetectionAndTheReadingPathItSelects) {
  // The members every document below shares, and a complete grouped configuration.
  const std::string body = R"("id":"p","name":"n","createdAt":"2020-01-01T00:00:00Z",)"
                           R"("updatedAt":"2020-01-01T00:00:00Z","scenes":[])";
  // Starts with a comma so that it can be appended directly to the shared members.
  const std::string grouped = R"(,"config":)" + vl_json::print_compact(write_config(Config::defaults()));
  struct Case {
    std::string document;
    std::string_view detected;
    std::string_view failure;  // empty: reads
  };
  // A version counts if it is a string, whatever it holds; otherwise the configuration's keys
  // decide. So the number 4 is passed over: with grouped keys the document goes to the version 4
  // path, which then refuses the number, and with hideCursor it migrates. The part before the
  // first dot selects the path, which is why "3" and "3.x" read while "30.0" is unsupported.
  // Nothing is trimmed from the text: " 4" and "v4.0.0" are refused.
  const Case cases[] = {
      // An explicit version wins over the configuration's keys.
      {"{\"version\":\"3.0.0\"," + body + grouped + "}", "3.0.0", ""},
      {"{" + body + grouped + "}", "4.0.0", "superjson: missing field `version`"},
      {"{" + body + R"(,"config":{"recordingCrop":1,"crop":1}})", "3.0.0",
       "superjson: invalid type: integer `1`, expected struct Rect"},
      {"{" + body + "}", "3.0.0", "superjson: missing field `config`"},
      {"{\"version\":4," + body + grouped + "}", "4.0.0", "superjson: invalid type: integer `4`, expected a string"},
      {"{\"version\":4," + body + R"(,"config":{"hideCursor":true}})", "3.0.0", ""},
      {"[]", "3.0.0", "superjson: invalid type: sequence, expected struct Project"},
      {R"({"version":"5.0.0"})", "5.0.0", "unsupported project version 5.0.0"},
      {R"({"version":"30.0"})", "30.0", "unsupported project version 30.0"},
      {R"({"version":""})", "", "unsupported project version "},
      {R"({"version":"v4.0.0"})", "v4.0.0", "unsupported project version v4.0.0"},
      {R"({"version":" 4"})", " 4", "unsupported project version  4"},
      {"{\"version\":\"3.x\"," + body + R"(,"config":{}})", "3.x", ""},
      {"{\"version\":\"3\"," + body + R"(,"config":{}})", "3", ""},
      {"{\"version\":\"4.9.9\"," + body + grouped + "}", "4.9.9", ""},
  };
  for (const Case& c : cases) {
    // The grouped configuration makes some documents very long, so the trace shows just their
    // beginning.
    SCOPED_TRACE(c.document.substr(0, 40));
    const vl_json::Value doc = parsed(c.document);
    EXPECT_EQ(detect_project_version(doc), c.detected);
    auto project = read_project(doc);
    if (c.failure.empty()) {
      // Example: "4.9.9" stays "4.9.9", while "3.x" comes out as "4.0.0".
      ASSERT_TRUE(project) << project.error().fmt();
      // The version 4 path keeps the document's text; a migrated project says 4.0.0.
      EXPECT_EQ(project->version, c.detected.starts_with("4") ? std::string(c.detected) : "4.0.0");
    } else {
      // Stops the test before error() is called on a result that holds a project.
      ASSERT_FALSE(project);
      EXPECT_EQ(project.error().fmt(), c.failure);
    }
  }
}

TEST(PackageOpen, ReadsEveryFileOfTheFixture) {
  const fs::path folder = package_copy("Native.vorelle", "open_fixture");
  auto package = open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  EXPECT_EQ(package->folder, folder);
  EXPECT_TRUE(package->stored_current);
  EXPECT_EQ(package->project.name, "Native");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(package->project.extra)), R"({"vlFutureKey":["kept",1]})");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(package->meta.extra)), R"({"origin":"fixture"})");
  ASSERT_EQ(package->markers.size(), 1u);
  EXPECT_EQ(vl_json::print_compact(package->markers[0]), R"({"id":"mk1","timeMs":1500,"label":"Intro"})");
  // The data folder's envelopes lie over project.json's "data"; the file that is no JSON is skipped.
  const vl_json::Object& data = package->project.data;
  EXPECT_FALSE(data.contains("broken.txt"));
  EXPECT_EQ(vl_json::print_compact(*data.get("notes.json")), R"({"text":"hi"})");
  // A file name cannot contain a slash, so this key comes from project.json's own "data" and is
  // kept as a plain key.
  EXPECT_TRUE(data.contains("../escape"));
  ASSERT_TRUE(package->recording);
  EXPECT_EQ(package->recording->recorders.at(0).type, "display");
  EXPECT_EQ(recording_dir(*package), folder / "recording");
}

TEST(PackageOpen, DataFilesReplaceProjectEntriesAndOptionalFilesFallBack) {
  // Every change is made before the one open below, so a single open has to cope with all of them
  // at once.
  const fs::path folder = package_copy("Native.vorelle", "open_fallbacks");
  ASSERT_TRUE(write_file(folder / "data" / "notes.json", R"({"json": {"text": "from the file"}})"));
  // A name that project.json lacks, and without an extension: it is still taken in, appended after
  // the existing entries.
  ASSERT_TRUE(write_file(folder / "data" / "added", R"({"json": 7})"));
  // What a save killed before its rename leaves: never taken in as an entry of its own.
  ASSERT_TRUE(write_file(folder / "data" / "notes.tmp", R"({"json": {"text": "half-saved"}})"));
  ASSERT_TRUE(write_file(folder / "meta.json", R"({"json": {"version": "1"}})"));  // no requiredVersion
  ASSERT_TRUE(write_file(folder / "recording-markers.json", R"({"json": {"not": "an array"}})"));
  fs::remove_all(folder / "recording");
  // Taken before the open, because a replacement meta gets the current time as its creation date.
  const vl_json::DateTime before = vl_json::DateTime::now();
  auto package = open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  const vl_json::Object& data = package->project.data;
  EXPECT_EQ(vl_json::print_compact(*data.get("notes.json")), R"({"text":"from the file"})");
  EXPECT_EQ(data.at(data.size() - 1).key, "added");
  EXPECT_FALSE(data.contains("notes.tmp"));
  // The file's "1" is not used: one missing field sets the whole meta aside in favour of defaults,
  // not just the field.
  EXPECT_EQ(package->meta.version, "4.0.4-4926");
  EXPECT_EQ(package->meta.required_version, "4.0.0");
  EXPECT_GE(package->meta.created_at, before);
  EXPECT_TRUE(package->markers.empty());
  // A missing recording folder is no error; the package opens without metadata. A metadata file
  // that exists but cannot be read does fail the open, as the next test shows.
  EXPECT_FALSE(package->recording);
}

TEST(PackageOpen, FailuresNameTheirFile) {
  const fs::path root = fresh_folder("open_failures");
  fs::create_directories(root / "dir-project.vorelle" / "project.json");
  ASSERT_TRUE(write_file(root / "file.vorelle", "{}"));
  // Three ways not to be a package: project.json is a folder, the package is a file, and the path
  // does not exist. Each gives the same message with its own path.
  for (const fs::path& not_package : {root / "dir-project.vorelle", root / "file.vorelle", root / "missing"}) {
    EXPECT_FALSE(is_project_package(not_package));
    EXPECT_EQ(open_package(not_package).error().fmt(), "not a project package: " + not_package.string());
  }

  // This folder lies inside the root above, so it has to be made after it: fresh_folder clears
  // what it finds under its name.
  const fs::path broken = package_copy("Native.vorelle", "open_failures/broken");
  // The reported position is the closing bracket after the comma, the 14th character of the second
  // line.
  ASSERT_TRUE(write_file(broken / "project.json", "{\n  \"json\": [1,]\n}"));
  EXPECT_EQ(open_package(broken).error().fmt(),
            "JSON error in " + (broken / "project.json").string() + ": trailing comma at line 2 column 14");
  // That a member is missing is known only at the end of the object, so the position is the last
  // brace, column 12.
  ASSERT_TRUE(write_file(broken / "project.json", R"({"meta": {}})"));
  EXPECT_EQ(open_package(broken).error().fmt(),
            "JSON error in " + (broken / "project.json").string() + ": missing field `json` at line 1 column 12");

  // recording/metadata.json exists but does not read: the open fails with the reader's error.
  const fs::path bad_recording = package_copy("Native.vorelle", "open_failures/bad_recording");
  ASSERT_TRUE(write_file(bad_recording / "recording" / "metadata.json", R"({"sessions": []})"));
  auto failed = open_package(bad_recording);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().is<Error::Json>()) << failed.error().fmt();
}

TEST(PackageOpen, TakesTheRecordingMetadataThroughTheGivenReader) {
  const fs::path folder = package_copy("Native.vorelle", "open_reader");
  // Stays empty unless the reader is called, so the comparison below also proves the call.
  std::optional<fs::path> asked;
  vl_recording::RecordingMetadata made;
  made.state = "partial";
  auto package = open_package(folder, [&](const fs::path& recording_folder) -> vl::Result<vl_recording::RecordingMetadata, Error> {
    asked = recording_folder;
    return made;
  });
  ASSERT_TRUE(package) << package.error().fmt();
  EXPECT_EQ(asked, folder / "recording");
  EXPECT_EQ(package->recording, made);
  // An error from the reader is passed on as the result of the open, not treated as an absent
  // recording.
  auto refused = open_package(folder, [](const fs::path&) -> vl::Result<vl_recording::RecordingMetadata, Error> {
    return vl::Err(Error{Error::Cancelled{}});
  });
  EXPECT_EQ(refused.error().fmt(), "cancelled");
}

// The fixture is already in the current version, so this shows that the cursor size is adjusted
// there too and not just during a migration.
TEST(PackageOpen, FixesUpWhateverVersionItRead) {
  const fs::path folder = package_copy("Native.vorelle", "open_fixups");
  auto bytes = read_file(folder / "project.json");
  auto envelope = read_envelope(*bytes);
  ASSERT_TRUE(envelope);
  // Small sizes are in an old unit and are multiplied by 16: 3 becomes 48 and 12 becomes 192. 12.5
  // is left as it is, so 12 still counts as old and the limit lies below 12.5.
  for (auto [stored, read] : {std::pair{3.0, 48.0}, {12.0, 192.0}, {12.5, 12.5}}) {
    SCOPED_TRACE(stored);
    // Each round overwrites the size in the same envelope, so no earlier value carries over into
    // the next file.
    envelope->json.as_object().get("config")->as_object().get("cursor")->as_object().insert("size", stored);
    ASSERT_TRUE(write_file(folder / "project.json", write_envelope(*envelope)));
    auto package = open_package(folder);
    ASSERT_TRUE(package) << package.error().fmt();
    EXPECT_EQ(package->project.config.cursor.size, read);
  }
}

}  // namespace
}  // namespace vl_project
