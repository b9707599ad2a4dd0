// The services' package readers give what opening a package gives: the same descriptions,
// lists and documents, and the same failure texts (with line and column where the text was
// being read).
#include "vl_services/package.h"

#include "vl_http/testing/payload.h"
#include "vl_json/print.h"
#include "vl_project/file_io.h"
#include "vl_project/package.h"

#include <gtest/gtest.h>

namespace vl_services::package {
namespace {
namespace fs = std::filesystem;

// The zero fraction of createdAt is dropped when the time is printed, so the cases below expect
// 2024-05-01T10:20:30Z for this text.
constexpr std::string_view kMeta =
    R"({"version": "4.0.4-4926", "requiredVersion": "4.0.0", "createdAt": "2024-05-01T10:20:30.000Z"})";

// The document is pasted in unescaped, so malformed or nested text reaches the reader as written.
// The prefix shares the document's line and counts towards the columns in error texts.
std::string enveloped(std::string_view document) { return "{\"json\": " + std::string(document) + "}"; }

// A package holding the meta.json and markers given, and an empty project.
fs::path package_with(const fs::path& dir, std::string_view meta, std::string_view markers) {
  // The folder name is fixed, so a second call with the same dir rewrites the files of the first
  // and returns the same path.
  const fs::path package = dir / "p.vorelle";
  fs::create_directories(package);
  EXPECT_TRUE(vl_project::write_file(package / "meta.json", meta));
  EXPECT_TRUE(vl_project::write_file(package / "recording-markers.json", markers));
  vl_project::Project project;
  project.version = "4.0.0";
  // The project is printed by the program's own writer, so open_package finds one it can read
  // while the tests vary the other two files.
  EXPECT_TRUE(vl_project::write_file(package / "project.json",
                                     enveloped(vl_json::print_compact(vl_json::write_record(project)))));
  return package;
}

// The description as "version|requiredVersion|createdAt|kept keys", or "error: " and the text.
std::string outcome(const vl::Result<vl_project::PackageMeta, vl_project::Error>& meta) {
  // Success and failure end in one string, so a case that reads when it should fail, or the
  // reverse, shows as a mismatch.
  if (!meta) return "error: " + meta.error().fmt();
  return meta->version + "|" + meta->required_version + "|" + vl_json::format_datetime(meta->created_at) + "|" +
         vl_json::print_compact(vl_json::Value(meta->extra));
}

// An envelope may also be an array: the first element is the document, the second the meta, and a
// third is an error. Of a repeated version the last value counts, "a" then "b" giving "b". Field
// names are matched by case, so CreatedAt is an unknown key and createdAt is still missing.
TEST(ServicesPackage, DescriptionsReadAsThePackageReadsThem) {
  const fs::path dir = vl_http::testing::fresh_dir_for_this_test(VL_TEST_TMP);
  // This text stops before the value, and each date case adds the value and the closing brace. An
  // offset is converted to UTC: 10:20:30.5+02:00 comes out as 08:20:30.500Z.
  const std::string date_with = R"({"version": "v", "requiredVersion": "r", "createdAt": )";
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;  // after "JSON error in <path>: " for a failure
  };
  const Case cases[] = {
      {"plain", enveloped(kMeta), "4.0.4-4926|4.0.0|2024-05-01T10:20:30Z|{}"},
      {"byte order mark", "\xEF\xBB\xBF" + enveloped(kMeta), "expected value at line 1 column 1"},
      {"a second value", enveloped(kMeta) + " {}", "trailing characters at line 1 column "},
      {"array envelope", "[" + std::string(kMeta) + "]", "4.0.4-4926|4.0.0|2024-05-01T10:20:30Z|{}"},
      {"array envelope with meta", "[" + std::string(kMeta) + ", {\"v\": 2}]", "4.0.4-4926|4.0.0|2024-05-01T10:20:30Z|{}"},
      {"empty array envelope", "[]", "invalid length 0, expected struct Envelope with 2 elements at line 1 column 2"},
      {"array envelope of three", "[" + std::string(kMeta) + ", null, 1]", "trailing characters at line 1 column "},
      {"meta v -1", "{\"json\": " + std::string(kMeta) + ", \"meta\": {\"v\": -1}}", "invalid value: integer `-1`, expected u32 at line 1 column "},
      {"meta v 1.5", "{\"json\": " + std::string(kMeta) + ", \"meta\": {\"v\": 1.5}}", "invalid type: floating point `1.5`, expected u32 at line 1 column "},
      {"meta values null", "{\"json\": " + std::string(kMeta) + ", \"meta\": {\"values\": null}}", "invalid type: null, expected a map at line 1 column "},
      {"json after meta", R"({"meta": null, "json": )" + std::string(kMeta) + ", \"other\": [1]}", "4.0.4-4926|4.0.0|2024-05-01T10:20:30Z|{}"},
      {"createdAt with a space", enveloped(date_with + R"("2024-05-01 10:20:30.5+02:00"})"), "v|r|2024-05-01T08:20:30.500Z|{}"},
      {"createdAt in UTC", enveloped(date_with + R"("2024-05-01 10:20:30 uTc"})"), "v|r|2024-05-01T10:20:30Z|{}"},
      {"createdAt a date alone", enveloped(date_with + R"("2024-05-01"})"), "premature end of input"},
      {"version twice", enveloped(R"({"version": "a", "requiredVersion": "r", "version": "b", "createdAt": "2024-05-01T10:20:30Z"})"), "b|r|2024-05-01T10:20:30Z|{}"},
      {"CreatedAt as a kept key", enveloped(R"({"version": "v", "requiredVersion": "r", "CreatedAt": "2024-05-01T10:20:30Z"})"), "missing field `createdAt`"},
      {"no requiredVersion", enveloped(R"({"version": "v", "createdAt": "2024-05-01T10:20:30Z"})"), "missing field `requiredVersion`"},
      {"kept keys in file order", enveloped(R"({"a": 1, "version": "v", "b": 2.5, "requiredVersion": "r", "createdAt": "2024-05-01T10:20:30Z", "c": null})"), R"(v|r|2024-05-01T10:20:30Z|{"a":1,"b":2.5,"c":null})"},
      {"not an object", enveloped("[1]"), "invalid type: sequence, expected struct PackageMeta"},
      {"plain document", std::string(kMeta), "missing field `json` at line 1 column "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path package = package_with(dir, c.bytes, enveloped("[]"));
    const fs::path file = package / "meta.json";
    const auto read = read_package_meta(file);
    const std::string got = outcome(read);
    if (read) {
      EXPECT_EQ(got, c.expected);
    } else {
      // Text that was read but not understood is a Json error; the missing file after the loop
      // gives Io instead.
      EXPECT_TRUE(read.error().is<vl_project::Error::Json>());
      // Searching backwards from position 0 can only match at the start, which makes this a prefix
      // test. That is why expected texts may stop at "column " and leave the number out.
      EXPECT_EQ(got.rfind("error: JSON error in " + file.string() + ": " + c.expected, 0), 0u) << got;
    }
    // Opening the package takes the same description, or a fresh one in place of a failure.
    auto opened = vl_project::open_package(package);
    ASSERT_TRUE(opened) << opened.error().fmt();
    if (read) EXPECT_EQ(opened->meta, *read);
    else EXPECT_EQ(opened->meta.version, vl_project::kApplicationVersionLabel);
  }
  EXPECT_TRUE(read_package_meta(dir / "none.json").error().is<vl_project::Error::Io>());
}

TEST(ServicesPackage, ValueListsDocumentsAndEnvelopes) {
  const fs::path dir = vl_http::testing::fresh_dir_for_this_test(VL_TEST_TMP);
  const fs::path as_object = package_with(dir, enveloped(kMeta), enveloped(R"({"a": 1})"));
  const auto refused = read_value_list(as_object / "recording-markers.json");
  // read_value_list refuses a map where a sequence belongs, but opening the same package below
  // succeeds and simply has no markers.
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().fmt(), "JSON error in " + (as_object / "recording-markers.json").string() +
                                       ": invalid type: map, expected a sequence");
  EXPECT_TRUE(vl_project::open_package(as_object)->markers.empty());

  // This overwrites the package behind as_object, since both are dir / "p.vorelle", so the checks
  // on the map must come before it.
  const fs::path listed = package_with(dir, enveloped(kMeta), enveloped(R"([3, "t", null, {"b": 1, "a": 2}])"));
  const auto list = read_value_list(listed / "recording-markers.json");
  ASSERT_TRUE(list) << list.error().fmt();
  // The inner object keeps its file order, b before a; sorted keys would fail here.
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(*list)), R"([3,"t",null,{"b":1,"a":2}])");
  EXPECT_EQ(vl_project::open_package(listed)->markers, *list);

  // The reader knows that json is missing only at the closing brace, which is the eighth character
  // of the text.
  EXPECT_EQ(document_from_bytes(R"({"a": 1})").error().text(), "missing field `json` at line 1 column 8");
  // A null document is present, unlike a missing one, and reads as a null value.
  EXPECT_TRUE(document_from_bytes(R"({"json": null})")->is_null());
  const auto envelope = read_envelope(R"({"json": 1, "meta": {"v": 2}})");
  ASSERT_TRUE(envelope && envelope->meta);
  EXPECT_EQ(envelope->meta->v, 2u);
  EXPECT_TRUE(envelope->meta->values.empty());
  // A null meta counts as no meta, while a null values inside a meta is an error in the cases of
  // the first test.
  EXPECT_FALSE(read_envelope(R"({"json": 1, "meta": null})")->meta);

  vl_json::TextReader meta_text(R"({"values": {"createdAt": ["Date"]}})");
  const auto meta = read_meta(meta_text);
  // Two layers are checked: whether reading worked, then whether there was a meta at all. For the
  // text null the first holds and the second does not.
  ASSERT_TRUE(meta && *meta);
  // The text names no v, so 1 is the default.
  EXPECT_EQ((*meta)->v, 1u);
  vl_json::TextReader null_text("null");
  EXPECT_FALSE(*read_meta(null_text));
  vl_json::TextReader bad_text("5");
  EXPECT_EQ(read_meta(bad_text).error().text(), "invalid type: integer `5`, expected struct Meta at line 1 column 1");
}

}  // namespace
}  // namespace vl_services::package
