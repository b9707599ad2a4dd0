/*
 * Tests how an asar archive is opened, listed and copied out to a cache folder. Packed archives
 * cover the ordinary path and the lookup under the home folder, while hand-made bytes and headers
 * cover odd fields, broken files and entries that must not be extracted. Each test that touches
 * the disk works in a folder of its own, with the archive and its cache side by side.
 */
#include "vl_session/assets/asar_archive.h"

#include "asar_fixtures.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vl_session::assets {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string, so
// the checks here compare against non-empty contents.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AsarArchive, ReadsAndExtractsARealArchive) {
  const fs::path dir = testing::fresh_folder();
  write_file(dir / "app/assets/backgrounds/macOS/a.jpg", "jpeg bytes");
  write_file(dir / "app/assets/backgrounds/x.png", "png");
  write_file(dir / "app/assets/other.png", "other");
  write_file(dir / "app/assets/background-audio/Chill/song.wav", "kept outside");
  // The glob keeps the song out of the archive's own data, though the packer still ran over the
  // whole folder; the entry table must then lack it.
  ASSERT_TRUE(testing::pack_asar(dir / "app", dir / "app.asar", "*.wav"));

  auto archive = AsarArchive::open(dir / "app.asar", dir / "cache");
  ASSERT_TRUE(archive);
  // Listed names lose the prefix asked for but keep the folders below it.
  EXPECT_EQ(archive->list("assets/backgrounds/"), (std::vector<std::string>{"macOS/a.jpg", "x.png"}));
  EXPECT_FALSE(archive->entries().count("assets/background-audio/Chill/song.wav"));  // unpacked

  EXPECT_FALSE(fs::exists(dir / "cache"));  // made by the first copy only
  const auto copy = archive->extract("assets/backgrounds/macOS/a.jpg");
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, dir / "cache/assets/backgrounds/macOS/a.jpg");
  EXPECT_EQ(read_file(*copy), "jpeg bytes");
  EXPECT_FALSE(archive->extract("assets/backgrounds/macOS/A.jpg"));  // case-sensitive

  // Deleted after extraction, the copy is still answered from memory by this archive...
  fs::remove(*copy);
  // The answer is the same path although no file lies there now, so a caller holding this archive
  // cannot take a returned path as proof that the copy still exists.
  EXPECT_EQ(archive->extract("assets/backgrounds/macOS/a.jpg"), copy);
  EXPECT_FALSE(fs::exists(*copy));
  // ...and a new opening copies it again; a copy of another length is replaced, one of the
  // same length is used as it lies.
  write_file(*copy, "older");
  // Only a fresh opening looks at the disk again, as the first archive remembers its copy. "older"
  // has 5 bytes against the entry's 10, so it is replaced.
  auto reopened = AsarArchive::open(dir / "app.asar", dir / "cache");
  ASSERT_TRUE(reopened->extract("assets/backgrounds/macOS/a.jpg"));
  EXPECT_EQ(read_file(*copy), "jpeg bytes");
  // Two spaces make this 10 bytes, as long as "jpeg bytes". Length alone decides whether a copy is
  // kept, so the different text survives.
  write_file(*copy, "same  size");
  auto third = AsarArchive::open(dir / "app.asar", dir / "cache");
  ASSERT_TRUE(third->extract("assets/backgrounds/macOS/a.jpg"));
  EXPECT_EQ(read_file(*copy), "same  size");
}

TEST(AsarArchive, HeaderFields) {
  const auto header = vl_json::parse(R"({"files": {
      "assets": {"files": {"backgrounds": {"files": {"macOS": {"files": {"a.jpg": {"size": 10, "offset": "0"}}}}}}},
      "plus": {"size": 1, "offset": "+5"}, "digits": {"size": 1, "offset": "5"}, "zeros": {"size": 1, "offset": "005"},
      "number": {"size": 1, "offset": 5}, "negative": {"size": 1, "offset": "-5"}, "letters": {"size": 1, "offset": "5a"},
      "empty": {"size": 1, "offset": ""}, "huge": {"size": 1, "offset": "18446744073709551616"},
      "half": {"size": 1.5, "offset": "1"}, "below": {"size": -3, "offset": "1"},
      "both": {"size": 3, "offset": "1", "files": {"inner": {"size": 2, "offset": "7"}}},
      "outside": {"size": 1, "offset": "1", "unpacked": true}, "inside": {"size": 1, "offset": "1", "unpacked": false},
      "bare": 7}})");
  ASSERT_TRUE(header) << header.error().text();
  AsarTable table;
  // 108 stands for where the stored files begin and is added to each entry's offset: "+5" and
  // "005" both give 113. Offsets that are not a string of digits with an optional plus, or that do
  // not fit 64 bits, count as 0 and give 108.
  AsarArchive::collect_files(*header, "", 108, table);
  const AsarTable want = {
      {"assets/backgrounds/macOS/a.jpg", {108, 10}},
      {"plus", {113, 1}},  {"digits", {113, 1}},  {"zeros", {113, 1}},  {"number", {108, 1}},
      {"negative", {108, 1}}, {"letters", {108, 1}}, {"empty", {108, 1}}, {"huge", {108, 1}},
      {"half", {109, 0}},  {"below", {109, 0}},  {"both/inner", {115, 2}}, {"inside", {109, 1}},
      {"bare", {108, 0}},
  };
  EXPECT_EQ(table, want);

  // One table gathers all three headers, so an entry from any of them would show at the end.
  AsarTable none;
  for (const char* text : {"[]", R"({"files": 3})", "{}"}) {
    AsarArchive::collect_files(vl_json::parse(text).value(), "", 8, none);
  }
  EXPECT_TRUE(none.empty());
}

TEST(AsarArchive, RefusesWhatTheFileCannotHold) {
  const fs::path dir = testing::fresh_folder();
  struct Case {
    const char* name;
    std::string bytes;
    bool opens;
  };
  // Four little-endian 32-bit fields come before the JSON, the last of them its length, so that
  // field starts at byte 12.
  std::string long_json = testing::asar_bytes(R"({"files": {}})", "");
  long_json[12] = '\xff';  // a JSON length of gigabytes in a tiny file
  long_json[13] = '\xff';
  long_json[14] = '\xff';
  const Case cases[] = {
      {"short", "0123456789", false},
      {"json length beyond the file", long_json, false},
      {"not JSON", testing::asar_bytes("{files", ""), false},
      {"text after the JSON", testing::asar_bytes(R"({"files": {}} x)", ""), false},
      {"root not an object", testing::asar_bytes("[1]", ""), true},
      {"whitespace after the JSON", testing::asar_bytes("{\"files\": {}} \t\r\n", ""), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir / "a.asar", c.bytes);
    auto archive = AsarArchive::open(dir / "a.asar", dir / "cache");
    EXPECT_EQ(static_cast<bool>(archive), c.opens);
    if (archive) {
      EXPECT_TRUE(archive->entries().empty());
    }
  }
}

TEST(AsarArchive, ExtractsNothingOutsideTheCacheOrBeyondTheArchive) {
  const fs::path dir = testing::fresh_folder();
  const std::string header = R"({"files": {"..": {"files": {"escape.txt": {"size": 4, "offset": "0"}}},
      "ok.txt": {"size": 4, "offset": "0"}, "long.txt": {"size": 4000000000, "offset": "0"},
      "late.txt": {"size": 4, "offset": "18446744073709551000"}}})";
  write_file(dir / "a.asar", testing::asar_bytes(header, "data"));
  auto archive = AsarArchive::open(dir / "a.asar", dir / "cache");
  ASSERT_TRUE(archive);
  // The entry is in the table under its climbing path; the refusal comes at extraction. The next
  // check looks where cache/../escape.txt would land.
  EXPECT_TRUE(archive->entries().count("../escape.txt"));
  EXPECT_FALSE(archive->extract("../escape.txt"));
  EXPECT_FALSE(fs::exists(dir / "escape.txt"));
  EXPECT_FALSE(archive->extract("long.txt"));
  // This offset is 616 short of 2^64, so it fits 64 bits yet points far past the four stored
  // bytes.
  EXPECT_FALSE(archive->extract("late.txt"));
  // The refusals before it leave the archive usable for a sound entry.
  const auto ok = archive->extract("ok.txt");
  ASSERT_TRUE(ok);
  EXPECT_EQ(read_file(*ok), "data");
}

TEST(AsarArchive, FindsTheInstalledArchiveUnderHome) {
  const fs::path dir = testing::fresh_folder();
  write_file(dir / "app/assets/backgrounds/Neon/n.png", "neon");
  const fs::path installed = dir / "home/Applications/Roveri Reveze.app/Contents/Resources/app.asar";
  fs::create_directories(installed.parent_path());
  ASSERT_TRUE(testing::pack_asar(dir / "app", installed));

  // Both variables must be set before open_installed, which finds the archive and its cache folder
  // through them.
  testing::ScopedEnv home("HOME", (dir / "home").string());
  testing::ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
  auto archive = AsarArchive::open_installed();
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->archive_path(), installed);
  EXPECT_EQ(archive->cache_dir(), dir / "cache/vorelle/assets");
  // "assets" appears twice because the cache folder ends in it and the path inside the archive
  // begins with it.
  EXPECT_EQ(archive->extract("assets/backgrounds/Neon/n.png"), dir / "cache/vorelle/assets/assets/backgrounds/Neon/n.png");

  testing::ScopedEnv elsewhere("HOME", (dir / "nobody").string());
  EXPECT_FALSE(AsarArchive::open_installed());
}

}  // namespace
}  // namespace vl_session::assets
