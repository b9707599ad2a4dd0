/*
 * Saves packages into scratch folders and compares the resulting files with the text they held
 * before, then reopens the folder to see that it still reads. Most of the tests start from a copy
 * of the Native.vorelle fixture, so they depend on its contents. Failures come from two sources: a
 * file writer passed to save_project_with that pretends a rename failed, and folders placed where
 * a file has to go. The last test runs two writers against one folder.
 */
#include "vl_project/package_save.h"

#include "package_fixture.h"
#include "package_save_steps.h"
#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_json/print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>
#include <thread>

namespace vl_project {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::package_copy;

// Returns a value, so it cannot use ASSERT_TRUE, which needs a void function. A failed read is
// recorded as a test failure and gives an empty string, and the caller carries on with its own
// comparison.
std::string saved_text(const fs::path& file) {
  auto bytes = read_file(file);
  EXPECT_TRUE(bytes) << file;
  return bytes ? *bytes : std::string();
}

// The file's lines without the one holding the document's "lastSavedAt" member.
std::string without_last_saved(std::string text) {
  // The newline and exactly four spaces select the member one level inside the document. The date
  // mark of the same name sits at six spaces and is therefore left in the text. Erasing from this
  // newline up to the next one leaves the neighbouring lines separated by a single newline.
  const auto at = text.find("\n    \"lastSavedAt\": ");
  if (at == std::string::npos) return text;
  return text.erase(at, text.find('\n', at + 1) - at);
}

TEST(PackageSave, RewritesTheFixtureAsItWasExceptTheSaveTime) {
  const fs::path folder = package_copy("Native.vorelle", "save_fixture");
  const std::string before = saved_text(folder / "project.json");
  const std::string meta_before = saved_text(folder / "meta.json");
  const std::string markers_before = saved_text(folder / "recording-markers.json");
  auto package = open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  // Taken before the save, to show further down that the new time goes to the file and not into
  // the caller's package.
  const auto saved_at_before = package->project.last_saved_at;

  ASSERT_TRUE(save_project(*package));
  const std::string after = saved_text(folder / "project.json");
  EXPECT_NE(after, before);
  EXPECT_EQ(without_last_saved(after), without_last_saved(before));
  // The backup holds the bytes of the project file that was replaced, including its old save time.
  EXPECT_EQ(saved_text(folder / "project.json.bak"), before);
  EXPECT_EQ(saved_text(folder / "meta.json"), meta_before);
  EXPECT_EQ(saved_text(folder / "recording-markers.json"), markers_before);
  EXPECT_EQ(package->project.last_saved_at, saved_at_before);  // the record is not changed

  // The names that are no single file name live on only inside project.json.
  EXPECT_FALSE(fs::exists(folder / "escape"));
  EXPECT_FALSE(fs::exists(folder / "data" / "sub"));
  std::vector<std::string> data_files;
  for (const auto& entry : fs::directory_iterator(folder / "data")) data_files.push_back(entry.path().filename());
  // A directory iterator gives entries in no specified order, so the names are sorted before they
  // are compared.
  std::sort(data_files.begin(), data_files.end());
  EXPECT_EQ(data_files, (std::vector<std::string>{"broken.txt", "last-playback-position-source-time-ms", "notes.json"}));
  EXPECT_EQ(saved_text(folder / "data" / "last-playback-position-source-time-ms"), "{\n  \"json\": 1234.5\n}");
  auto reopened = open_package(folder);
  ASSERT_TRUE(reopened) << reopened.error().fmt();
  // As a path, data/../escape would land on the folder's own "escape", which was checked above.
  // The entry has to come back from project.json instead.
  EXPECT_TRUE(reopened->project.data.contains("../escape"));
  EXPECT_TRUE(reopened->project.data.contains("C:evil"));
  // No temporary file stays behind a save that succeeded.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST(PackageSave, AMetaJsonThatDidNotReadIsLeftAsItWasAndAMissingOneIsWritten) {
  const fs::path folder = package_copy("Native.vorelle", "save_unread_meta");
  // The closing brace is missing, so this is not complete JSON.
  const std::string broken = "{\"version\": \"9\", \"createdAt\": 17, \"keep\": true";
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // open_package reads the file.
    std::ofstream(folder / "meta.json", std::ios::binary | std::ios::trunc) << broken;
  }
  auto package = open_package(folder);
  ASSERT_TRUE(package) << package.error().fmt();
  // A meta.json that cannot be read does not stop the package from opening. The flag records it,
  // and the save must then leave the user's bytes alone.
  EXPECT_TRUE(package->meta_unread);
  ASSERT_TRUE(save_project(*package));
  EXPECT_EQ(saved_text(folder / "meta.json"), broken);

  fs::remove(folder / "meta.json");
  package = open_package(folder);
  ASSERT_TRUE(package);
  // A missing file is not an unread one: there is nothing to preserve, so the flag stays false and
  // the save writes a new meta.json.
  EXPECT_FALSE(package->meta_unread);
  ASSERT_TRUE(save_project(*package));
  EXPECT_TRUE(fs::is_regular_file(folder / "meta.json"));
}

TEST(PackageSave, NewPackageAndWholeNumbers) {
  const fs::path folder = fresh_folder("save_new") / "New.vorelle";
  fs::create_directories(folder);
  ProjectPackage package;
  package.folder = folder;
  package.meta = PackageMeta::create();
  package.project.version = "4.0.0";
  package.project.id = "n1";
  package.project.name = "New";
  package.project.config.cursor.size = 3.0;
  package.project.config.output.padding_ratio01 = 2.5;
  package.project.data.insert("whole", vl_json::Array{3.0, -0.0, 9007199254740992.0, 2.5});
  // A colour wheel element that is not finite is saved as the default grade's, so the file opens.
  ColorGrade grade;
  // JSON has no way to write NaN. Only the fourth element is replaced, by 1, as the reopened gain
  // at the end shows; the three finite ones are kept.
  grade.gain = {0.5, 0.25, 0.125, std::numeric_limits<double>::quiet_NaN()};
  package.project.config.camera.vl_color_grade = grade;
  ASSERT_TRUE(save_project(package));
  // There was no earlier project.json to back up.
  EXPECT_FALSE(fs::exists(folder / "project.json.bak"));
  EXPECT_EQ(saved_text(folder / "recording-markers.json"), "{\n  \"json\": []\n}");
  // Whole doubles print without a fraction and -0.0 prints as 0, but 9007199254740992, which is 2
  // to the power 53, keeps its ".0".
  EXPECT_EQ(saved_text(folder / "data" / "whole"),
            "{\n  \"json\": [\n    3,\n    0,\n    9007199254740992.0,\n    2.5\n  ]\n}");
  const std::string project = saved_text(folder / "project.json");
  EXPECT_NE(project.find("\"size\": 3,"), std::string::npos);
  EXPECT_NE(project.find("\"paddingRatio01\": 2.5"), std::string::npos);
  // The three date marks, in their fixed order.
  EXPECT_NE(project.find(R"("values": {
      "createdAt": [
        "Date"
      ],
      "updatedAt": [
        "Date"
      ],
      "lastSavedAt": [
        "Date"
      ]
    },
    "v": 1)"),
            std::string::npos);
  auto reopened = open_package(folder);
  ASSERT_TRUE(reopened) << reopened.error().fmt();
  EXPECT_TRUE(reopened->project.last_saved_at);
  EXPECT_EQ(reopened->project.config.camera.vl_color_grade->gain, (GradeWheel{0.5, 0.25, 0.125, 1}));
}

TEST(PackageSave, TemporaryNames) {
  // Only the last extension is replaced, so a.b.c gives a.b.tmp. A name without an extension gets
  // .tmp added, and .hidden counts as such a name because its only dot is the leading one.
  const std::pair<const char*, const char*> cases[] = {
      {"p/project.json", "p/project.tmp"},
      {"p/recording-markers.json", "p/recording-markers.tmp"},
      {"p/data/last-playback-position-source-time-ms", "p/data/last-playback-position-source-time-ms.tmp"},
      {"p/data/.hidden", "p/data/.hidden.tmp"},
      {"p/data/a.b.c", "p/data/a.b.tmp"},
  };
  for (auto [target, tmp] : cases) EXPECT_EQ(package::temporary_path(target), fs::path(tmp)) << target;
}

// A writer that leaves the temporary file of `failing` in place and reports its rename failed.
package::FileWriter failing_rename_of(const fs::path& failing) {
  // The path is captured by value, since the returned writer outlives the reference parameter.
  return [failing](const fs::path& target, std::string_view bytes) -> vl::Result<void, Error> {
    if (target != failing) return package::write_atomically(target, bytes);
    // If even the temporary file cannot be written, that real error is returned in place of the
    // pretended one.
    if (auto ok = write_file(package::temporary_path(target), bytes); !ok) return ok;
    return vl::Err(Error::io_at(target, std::make_error_code(std::errc::io_error)));
  };
}

TEST(PackageSave, AnInterruptedSaveLeavesAPackageThatOpens) {
  const fs::path folder = package_copy("Native.vorelle", "save_interrupted");
  const std::string before = saved_text(folder / "project.json");
  auto package = open_package(folder);
  ASSERT_TRUE(package);
  package->project.name = "Renamed";

  // The project file's rename fails right after the backup: the old project stays.
  auto failed = package::save_project_with(*package, failing_rename_of(folder / "project.json"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), Error::io_at(folder / "project.json", std::make_error_code(std::errc::io_error)));
  EXPECT_TRUE(fs::exists(folder / "project.tmp"));
  EXPECT_EQ(saved_text(folder / "project.json"), before);
  // The backup was made before the failed rename, so it and project.json now hold the same old
  // text.
  EXPECT_EQ(saved_text(folder / "project.json.bak"), before);
  auto old = open_package(folder);
  ASSERT_TRUE(old) << old.error().fmt();
  EXPECT_EQ(old->project.name, "Native");

  // A later file fails: the new project is in place, and the package opens with it.
  ASSERT_FALSE(package::save_project_with(*package, failing_rename_of(folder / "meta.json")));
  auto renamed = open_package(folder);
  ASSERT_TRUE(renamed) << renamed.error().fmt();
  EXPECT_EQ(renamed->project.name, "Renamed");
  // Still the first text: the earlier save never replaced project.json, so this save backed up the
  // same contents again.
  EXPECT_EQ(saved_text(folder / "project.json.bak"), before);

  // A real failure: a folder where the temporary meta file goes. meta.json stays as it was.
  const std::string meta_before = saved_text(folder / "meta.json");
  // The pretended failure above left meta.tmp behind as a file, which would prevent a folder of
  // that name from being created.
  fs::remove(folder / "meta.tmp");
  // The inner folder keeps meta.tmp from being empty, so a plain remove cannot clear it away.
  fs::create_directories(folder / "meta.tmp" / "inside");
  auto blocked = save_project(*package);
  ASSERT_FALSE(blocked);
  // Finding the text at position 0 makes this a prefix test. The system's own wording after the
  // colon is left open.
  EXPECT_EQ(blocked.error().fmt().rfind("I/O error at " + (folder / "meta.tmp").string() + ": ", 0), 0u)
      << blocked.error().fmt();
  EXPECT_EQ(saved_text(folder / "meta.json"), meta_before);
  EXPECT_TRUE(open_package(folder));

  // The backup cannot be written: nothing else is.
  fs::remove_all(folder / "meta.tmp");
  const std::string project_now = saved_text(folder / "project.json");
  fs::remove(folder / "project.json.bak");
  // A folder that is not empty now occupies the backup's path.
  fs::create_directories(folder / "project.json.bak" / "inside");
  package->project.name = "Not written";
  auto no_backup = save_project(*package);
  ASSERT_FALSE(no_backup);
  EXPECT_TRUE(no_backup.error().is<Error::Io>());
  EXPECT_EQ(std::get<Error::Io>(no_backup.error().kind).path, folder / "project.json.bak");
  // The backup comes before the project file, so its failure must leave project.json unchanged to
  // the byte.
  EXPECT_EQ(saved_text(folder / "project.json"), project_now);
}

TEST(PackageSave, SavesOfOneFolderFromTwoThreadsDoNotCollide) {
  const fs::path folder = package_copy("Native.vorelle", "save_threads");
  auto package = open_package(folder);
  ASSERT_TRUE(package);
  std::atomic<int> failures = 0;
  auto save_often = [&](std::string name) {
    // Each thread saves its own copy, so the files in the folder are all that the two writers
    // contend for.
    ProjectPackage mine = *package;
    mine.folder = name.back() == '2' ? folder / "." : folder;  // another spelling, the same lock
    mine.project.name = name;
    for (int i = 0; i < 15; ++i)
      if (!save_project(mine)) ++failures;
  };
  std::thread a(save_often, "writer 1"), b(save_often, "writer 2");
  a.join();
  b.join();
  EXPECT_EQ(failures, 0);
  auto reopened = open_package(folder);
  ASSERT_TRUE(reopened) << reopened.error().fmt();
  // Which writer finishes last is open, but the file must be one whole save and not a mixture.
  EXPECT_TRUE(reopened->project.name == "writer 1" || reopened->project.name == "writer 2");
}

}  // namespace
}  // namespace vl_project
