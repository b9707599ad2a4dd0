// The three readers of a configuration held as a value (the editor's, the services' and the
// package's own) give the same configuration, or the same failure text, on one table of inputs.
#include "app/editor/config_value.h"
#include "vl_services/config.h"
#include "vl_services/config_inputs.h"

#include <gtest/gtest.h>

namespace vorelle::services_codec_testing {
namespace {
using vl_services::testing::config_input_value;
using vl_services::testing::config_inputs;

// The configuration's key texts, or "error: " and the failure's text.
std::string outcome(const vl::Result<vl_project::Config, vl_json::Error>& read) {
  return read ? vl_json::print_compact(vl_project::write_config(*read)) : "error: " + read.error().text();
}

TEST(ServicesCodec, EveryReaderGivesTheSameResultOnEveryInput) {
  for (const auto& input : config_inputs()) {
    SCOPED_TRACE(std::string(input.name));
    const vl_json::Value value = config_input_value(input);
    const auto package = vl_project::read_grouped_config(value);
    const auto services = vl_services::config::read_config(value);
    const auto editor = editor::config_from_value(vl_json::value_clone(value));
    if (input.error.empty()) {
      ASSERT_TRUE(package) << package.error().text();
    } else {
      ASSERT_FALSE(package);
      EXPECT_EQ(package.error().text(), input.error);
      EXPECT_FALSE(package.error().has_position());
    }
    EXPECT_EQ(outcome(services), outcome(package));
    EXPECT_EQ(outcome(editor), outcome(package));
    if (package) {
      EXPECT_EQ(*services, *package);
      EXPECT_EQ(*editor, *package);
    }
  }
}

// The groups read in place and their kept keys come through the services' own entry points.
TEST(ServicesCodec, GroupReadersKeepTheirKeysInDocumentOrder) {
  const vl_project::Config kept = vl_services::testing::config_with_kept_keys();
  const vl_json::Value value = vl_project::write_config(kept);
  const auto read = vl_services::config::read_config(value);
  ASSERT_TRUE(read) << read.error().text();
  EXPECT_EQ(*read, kept);
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(read->extra)), R"({"zzz":1,"aaa":[true,null]})");
  EXPECT_EQ(vl_json::print_compact(vl_json::Value(read->styles.background.extra)), R"({"alpha":0.5})");
  const vl_json::Object& groups = value.as_object();
  EXPECT_EQ(*vl_services::config::read_cursor(groups.get("cursor")->as_object()), kept.cursor);
  EXPECT_EQ(*vl_services::config::read_camera(groups.get("camera")->as_object()), kept.camera);
  EXPECT_EQ(*vl_services::config::read_layout(groups.get("defaultLayout")->as_object()), kept.default_layout);
  EXPECT_EQ(*vl_services::config::read_styles(groups.get("styles")->as_object()), kept.styles);
  EXPECT_EQ(*vl_services::config::read_config_fields(groups), kept);
}

}  // namespace
}  // namespace vorelle::services_codec_testing
