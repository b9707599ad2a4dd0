/*
 * Checks the readable texts of package errors, first on errors built by hand and then on real
 * files that fail to read. read_item_file() passes through three stages, each with its own kind of
 * failure: reading the bytes, parsing the envelope and reading the record. In each case the text
 * must name the file.
 */
#include "vl_project/error.h"

#include "vl_project/envelope.h"
#include "vl_project/file_io.h"
#include "vl_project/transcript.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vl_project {
namespace {

namespace fs = std::filesystem;

TEST(ProjectError, Texts) {
  EXPECT_EQ(Error{Error::NotAPackage{"/p/x.vorelle"}}.fmt(), "not a project package: /p/x.vorelle");
  EXPECT_EQ(Error{Error::UnsupportedVersion{"5.0.0"}}.fmt(), "unsupported project version 5.0.0");
  EXPECT_EQ(Error{Error::SuperJson{"bad"}}.fmt(), "superjson: bad");
  EXPECT_EQ(Error{Error::Cancelled{}}.fmt(), "cancelled");
  EXPECT_EQ(Error::io_at("/a/b", std::make_error_code(std::errc::no_such_file_or_directory)).fmt(),
            "I/O error at /a/b: No such file or directory");
  // The byte 0xFF cannot occur in UTF-8, so the text shows U+FFFD in its place and stays valid.
  EXPECT_EQ(Error::io_at(fs::path("/bad\xff/name"), std::make_error_code(std::errc::is_a_directory)).fmt(),
            "I/O error at /bad\uFFFD/name: Is a directory");
}

// A transcript file as the package layer reads it: I/O, syntax and record failures.
vl::Result<TranscriptItem, Error> read_item_file(const fs::path& path) {
  auto bytes = read_file(path);
  // This error already carries the path, so it is passed on unchanged. The two later stages see
  // only the content, so the path is added to their errors here.
  if (!bytes) return vl::Err(std::move(bytes).error());
  auto envelope = read_envelope(*bytes);
  if (!envelope) return vl::Err(Error::json_in(path, std::move(envelope).error()));
  auto item = vl_json::read_record<TranscriptItem>(envelope->json);
  if (!item) return vl::Err(Error::json_in(path, std::move(item).error()));
  return std::move(*item);
}

TEST(ProjectError, ReadingAFileGivesIoOrJsonWithItsPath) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "error_test";
  // This also creates dir itself, which the two writes below need.
  fs::create_directories(dir / "unreadable.json");  // a directory where a file is expected
  const fs::path syntax = dir / "syntax.json";
  const fs::path missing = dir / "missing.json";
  ASSERT_TRUE(write_file(syntax, "{\n  \"json\": {\n    \"index\": 0,,\n  }\n}"));
  ASSERT_TRUE(write_file(missing, R"({"json": {"index": 0, "startMs": 1, "endMs": 2}})"));

  EXPECT_EQ(read_item_file(dir / "unreadable.json").error().fmt(),
            "I/O error at " + (dir / "unreadable.json").string() + ": Is a directory");
  EXPECT_EQ(read_item_file(syntax).error().fmt(),
            "JSON error in " + syntax.string() + ": key must be a string at line 3 column 16");
  // The syntax is fine here, so the failure comes from the record and has no line or column to
  // show.
  EXPECT_EQ(read_item_file(missing).error().fmt(), "JSON error in " + missing.string() + ": missing field `text`");
}

}  // namespace
}  // namespace vl_project
