/*
 * Checks the exact bytes written for package files: a "json" member with the document and, for
 * marked kinds of file, a "meta" member that lists which date fields are present. Whole texts are
 * compared, so indentation, member order and number form are all fixed here.
 */
#include "vl_project/envelope.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

TEST(PackageFileBytes, WritesMarkedAndUnmarkedFiles) {
  vl_json::Object doc;
  doc.insert("id", "p1");
  doc.insert("createdAt", "2024-05-01T12:34:56Z");
  // A null date is written as null but gets no "Date" mark, since there is no date to restore.
  doc.insert("updatedAt", vl_json::Value());
  doc.insert("lastSavedAt", "2024-05-01T12:35:00Z");
  // A whole number loses its fraction in the file: 2.0 is written as 2.
  doc.insert("scale", 2.0);
  doc.insert("list", vl_json::Array{});
  EXPECT_EQ(package_file_bytes(vl_json::Value(doc), PackageFile::Project),
            "{\n"
            "  \"json\": {\n"
            "    \"id\": \"p1\",\n"
            "    \"createdAt\": \"2024-05-01T12:34:56Z\",\n"
            "    \"updatedAt\": null,\n"
            "    \"lastSavedAt\": \"2024-05-01T12:35:00Z\",\n"
            "    \"scale\": 2,\n"
            "    \"list\": []\n"
            "  },\n"
            "  \"meta\": {\n"
            "    \"values\": {\n"
            "      \"createdAt\": [\n"
            "        \"Date\"\n"
            "      ],\n"
            "      \"lastSavedAt\": [\n"
            "        \"Date\"\n"
            "      ]\n"
            "    },\n"
            "    \"v\": 1\n"
            "  }\n"
            "}");
  // A plain file has no date fields to mark, so "meta" is left out altogether.
  EXPECT_EQ(package_file_bytes(vl_json::Value(vl_json::Object{{"a", 0.5}}), PackageFile::Plain),
            "{\n  \"json\": {\n    \"a\": 0.5\n  }\n}");
  // A marked file whose date is absent still has a meta, with v alone.
  EXPECT_EQ(package_file_bytes(vl_json::Value(vl_json::Object{}), PackageFile::Transcript),
            "{\n  \"json\": {},\n  \"meta\": {\n    \"v\": 1\n  }\n}");
}

TEST(PackageFileBytes, MetaIsWrittenBackAsVersionOne) {
  auto e = read_envelope(R"({"json":{"createdAt":"2024-01-01T00:00:00Z"},"meta":{"v":7}})");
  ASSERT_TRUE(e);
  // Just the document is handed over, so the 7 read from the old meta cannot reach the output. The
  // date mark is worked out afresh from the document, as the input meta had none.
  EXPECT_EQ(package_file_bytes(std::move(e->json), PackageFile::PackageMeta),
            "{\n  \"json\": {\n    \"createdAt\": \"2024-01-01T00:00:00Z\"\n  },\n"
            "  \"meta\": {\n    \"values\": {\n      \"createdAt\": [\n        \"Date\"\n      ]\n    },\n"
            "    \"v\": 1\n  }\n}");
}

}  // namespace
}  // namespace vl_project
