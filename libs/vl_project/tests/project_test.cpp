/*
 * Checks how a project document is read and what is corrected afterwards. Both tests start from
 * one small valid document and change it in place, so each expected result or failure text comes
 * from that change. Reading and correcting are separate steps: read_project_document returns the
 * project or a failure, and fix_after_read has to be called on the result to adjust the cursor
 * size and the cutout layouts.
 */
#include "vl_project/project.h"

#include "vl_json/print.h"

#include <gtest/gtest.h>

namespace vl_project {
namespace {

// The two times name the same instant in different forms: 02:00 at offset +02:00 is 00:00 UTC. The
// reading test relies on this when it compares them.
vl_json::Value project_document() {
  vl_json::Object doc;
  doc.insert("version", "4.0.0");
  doc.insert("id", "p1");
  doc.insert("name", "Demo");
  doc.insert("createdAt", "2020-01-01T00:00:00.000Z");
  doc.insert("updatedAt", "2020-01-01T02:00:00+02:00");
  doc.insert("config", write_config(Config::defaults()));
  doc.insert("scenes", vl_json::Array{});
  return vl_json::Value(std::move(doc));
}

TEST(Project, ReadsTheDocument) {
  auto p = read_project_document(project_document());
  ASSERT_TRUE(p) << p.error().text();
  EXPECT_EQ(p->created_at, p->updated_at);  // the offset is applied on reading
  EXPECT_FALSE(p->last_saved_at);
  EXPECT_TRUE(p->data.empty());

  vl_json::Value doc = project_document();
  doc.as_object().insert("meta", vl_json::Object{{"a", 1}});
  // A null lastSavedAt is accepted and does not end up among the kept keys, while the unknown key
  // meta does.
  doc.as_object().insert("lastSavedAt", vl_json::Value());
  auto with_meta = read_project_document(doc);
  ASSERT_TRUE(with_meta);
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(with_meta->extra)), R"({"meta":{"a":1}})");

  // Rows with two faults show which one is reported: a missing name comes before missing scenes,
  // and a createdAt of the wrong type comes before a missing id. Key names are case-sensitive, so
  // "Id" does not stand in for "id".
  const std::pair<void (*)(vl_json::Object&), const char*> failures[] = {
      {[](vl_json::Object& o) { o.remove("name"); o.remove("scenes"); }, "missing field `name`"},
      {[](vl_json::Object& o) { o.insert("Id", *o.get("id")); o.remove("id"); }, "missing field `id`"},
      {[](vl_json::Object& o) { o.insert("scenes", vl_json::Object{}); }, "invalid type: map, expected a sequence"},
      {[](vl_json::Object& o) { o.insert("scenes", vl_json::Array{1}); }, "invalid type: integer `1`, expected struct Scene"},
      {[](vl_json::Object& o) { o.insert("name", 7); }, "invalid type: integer `7`, expected a string"},
      {[](vl_json::Object& o) { o.insert("createdAt", 0); o.remove("id"); },
       "invalid type: integer `0`, expected an RFC 3339 formatted date and time string"},
      {[](vl_json::Object& o) { o.insert("createdAt", "2020-01-01"); }, "premature end of input"},
      {[](vl_json::Object& o) { o.insert("config", vl_json::Value()); }, "invalid type: null, expected struct Config"},
  };
  for (auto [change, text] : failures) {
    SCOPED_TRACE(text);
    vl_json::Value broken = project_document();
    change(broken.as_object());
    auto r = read_project_document(broken);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), text);
  }
  EXPECT_EQ(read_project_document(vl_json::Value(vl_json::Array{})).error().text(),
            "invalid type: sequence, expected struct Project");
}

TEST(Project, FixAfterReadCorrectsCursorSizeAndCutoutLayouts) {
  vl_json::Value doc = project_document();
  // Layout a lacks cutoutCameraPositionX01 and layout b holds it as null. Only the absent key is
  // filled in, with 1; an explicit null stays.
  vl_json::Object scene = vl_json::parse(R"({"type":"recording","id":"s","name":"S","index":0,"zooms":[],"slices":[],
      "layouts":[{"id":"a","sourceStartMs":0,"sourceEndMs":1,"type":"cutout-camera","version":2,"isDisabled":false,
                  "cameraOverlay":{},"splitScreen":{},"cutoutCamera":{},"fullscreenCamera":{},"screenOnly":{}},
                 {"id":"b","sourceStartMs":0,"sourceEndMs":1,"type":"cutout-camera","version":2,"isDisabled":false,
                  "cameraOverlay":{},"splitScreen":{},"cutoutCamera":{"cutoutCameraPositionX01":null},
                  "fullscreenCamera":{},"screenOnly":{}}],
      "masks":[],"voiceOvers":[]})")->as_object();
  doc.as_object().insert("scenes", vl_json::Array{vl_json::Value(scene)});
  // get returns a pointer that is used here unchecked, so this line relies on write_config having
  // written a cursor object.
  doc.as_object().get("config")->as_object().get("cursor")->as_object().insert("size", 3);
  auto p = read_project_document(doc);
  ASSERT_TRUE(p) << p.error().text();
  p->fix_after_read();
  EXPECT_EQ(p->config.cursor.size, 48);
  ASSERT_EQ(p->scenes[0].layouts.size(), 2u);
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(p->scenes[0].layouts[0].cutout_camera)), R"({"cutoutCameraPositionX01":1})");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(p->scenes[0].layouts[1].cutout_camera)), R"({"cutoutCameraPositionX01":null})");
  p->fix_after_read();  // a size above 12 now: nothing changes
  EXPECT_EQ(p->config.cursor.size, 48);
}

}  // namespace
}  // namespace vl_project
