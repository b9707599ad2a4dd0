/*
 * Checks media import into a package: the kind comes from the file extension, and the id and
 * stored path come from a hash of the content. The tests import small files into fresh folders,
 * then look at the returned item and at what is on disk, including after failures.
 */
#include "vl_project/media_import.h"

#include "package_fixture.h"
#include "vl_project/file_io.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;

TEST(MediaImport, KindsByExtension) {
  // Case is ignored and the last extension alone counts, so archive.tar.gz is judged by .gz. A
  // name such as .mp4 is all stem and has no extension.
  const std::pair<const char*, std::optional<MediaKind>> cases[] = {
      {"Clip.MOV", MediaKind::Video}, {"photo.JPEG", MediaKind::Image}, {"song.flac", MediaKind::Audio},
      {"a/b.webm", MediaKind::Video}, {".mp4", std::nullopt},           {"notes", std::nullopt},
      {"archive.tar.gz", std::nullopt}, {"dir/", std::nullopt},
  };
  for (auto [name, kind] : cases) EXPECT_EQ(media_kind_of(name), kind) << name;
}

TEST(MediaImport, SameContentIsWrittenOnce) {
  const fs::path dir = fresh_folder("media_import");
  const fs::path package = dir / "P.vorelle";
  ASSERT_TRUE(write_file(dir / "photo.png", "hello"));  // SHA-256 2cf24dba...
  auto first = import_media(package, dir / "photo.png", std::nullopt, false);
  ASSERT_TRUE(first) << first.error().text;
  // The id is m_ plus the first eight hex digits of the hash; the stored name is the same digits,
  // a dash and the original file name.
  EXPECT_EQ(first->id, "m_2cf24dba");
  EXPECT_EQ(first->path, "media/2cf24dba-photo.png");
  EXPECT_EQ(first->kind, MediaKind::Image);
  EXPECT_EQ(first->origin, vl_json::Value("import"));
  EXPECT_EQ(*read_file(package / first->path), "hello");

  // The file found in place is taken as the import of the same content: nothing is written.
  ASSERT_TRUE(write_file(package / first->path, "kept"));
  auto again = import_media(package, dir / "photo.png", std::nullopt, false);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(*read_file(package / first->path), "kept");

  // The same content under another name gives the same id but a second path, so an id alone does
  // not identify one stored file.
  ASSERT_TRUE(write_file(dir / "other.mp4", "hello"));
  auto other = import_media(package, dir / "other.mp4", 1500.0, true);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->id, first->id);
  EXPECT_EQ(other->path, "media/2cf24dba-other.mp4");
  EXPECT_EQ(other->duration_ms, 1500.0);
  EXPECT_TRUE(other->has_audio);
}

TEST(MediaImport, FailuresLeaveNoPartialFile) {
  const fs::path dir = fresh_folder("media_import_failures");
  const fs::path package = dir / "P.vorelle";
  ASSERT_TRUE(write_file(dir / "notes.txt", "x"));
  // The extension is checked before anything is created, so a refused file does not even leave a
  // package folder.
  auto refused = import_media(package, dir / "notes.txt", std::nullopt, false);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text, "not an image, video or audio file: " + (dir / "notes.txt").string());
  EXPECT_FALSE(fs::exists(package));
  EXPECT_EQ(import_media(package, dir / "missing.png", std::nullopt, false).error().code,
            std::make_error_code(std::errc::no_such_file_or_directory));

  // The place of the copy is taken by a folder: the rename fails and the temporary file goes.
  ASSERT_TRUE(write_file(dir / "photo.png", "hello"));
  // The inner folder makes the target non-empty, so a file cannot be renamed over it.
  fs::create_directories(package / "media" / "2cf24dba-photo.png" / "inside");
  ASSERT_FALSE(import_media(package, dir / "photo.png", std::nullopt, false));
  // A temporary file left behind would show up here as a second entry.
  for (const auto& entry : fs::directory_iterator(package / "media"))
    EXPECT_EQ(entry.path().filename(), "2cf24dba-photo.png");
}

}  // namespace
}  // namespace vl_project
