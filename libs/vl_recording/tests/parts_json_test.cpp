#include "vl_recording/parts_json.h"

#include "vl_json/print.h"
#include "vl_recording/metadata/metadata_writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace vl_recording {
namespace {

TEST(PartsJson, WritesFloatsInListOrderAndNullForWhatIsNotFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Part> parts{{1500, {0, 0.25, 1, 0.5}}, {0, {nan, 0, std::numeric_limits<double>::infinity(), 1}}};
  EXPECT_EQ(vl_json::print_compact(parts_to_json(parts)),
            R"([{"startMs":1500.0,"rect01":{"x":0.0,"y":0.25,"width":1.0,"height":0.5}},)"
            R"({"startMs":0.0,"rect01":{"x":null,"y":0.0,"width":null,"height":1.0}}])");
  EXPECT_EQ(vl_json::print_compact(parts_to_json({})), "[]");
}

TEST(PartsJson, MetadataTextIsTheTwoSpacePrettyForm) {
  vl_json::Object config;
  config.insert("vlParts", parts_to_json({{2000, {0, 0, 1, 1}}}));
  config.insert("empty", vl_json::Object{});
  EXPECT_EQ(metadata::metadata_text(vl_json::Value(std::move(config))),
            "{\n"
            "  \"vlParts\": [\n"
            "    {\n"
            "      \"startMs\": 2000.0,\n"
            "      \"rect01\": {\n"
            "        \"x\": 0.0,\n"
            "        \"y\": 0.0,\n"
            "        \"width\": 1.0,\n"
            "        \"height\": 1.0\n"
            "      }\n"
            "    }\n"
            "  ],\n"
            "  \"empty\": {}\n"
            "}");
}

}  // namespace
}  // namespace vl_recording
