/*
 * Checks how input events are read from JSON, both from a string and from a file that may be
 * absent. The string cases go through one helper that folds success and failure into a single
 * string, so a table of input and expected text covers both. The file cases write small files into
 * a scratch folder and read them back.
 */
#include "vl_recording/input_event.h"

#include "test_folder.h"
#include "vl_recording/file_read.h"
#include "vl_json/print.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vl_recording {
namespace {

namespace fs = std::filesystem;

// Returns the error text if reading fails, otherwise the events printed back as compact JSON. The
// printed form shows which defaults were filled in and which keys were kept.
std::string outcome(std::string_view text) {
  auto events = vl_json::read_text<std::vector<InputEvent>>(text);
  if (!events) return events.error().text();
  return vl_json::print_compact(vl_json::to_value(*events));
}

TEST(InputEvents, ReadStraightFromText) {
  // Expected texts pin down the exact message and column. The column is that of the last character
  // read: in the 4294967296 case the number's final digit is character 66. 4294967295 still fits
  // u32, a null "isARepeat" vanishes from the output, and a repeated "scale" keeps the last value,
  // while a repeated "x" is an error.
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "[]"},
      {R"([{"type": "mouseMoved", "processTimeMs": 1520.5, "unixTimeMs": 1520, "x": 640, "y": 360}])",
       R"([{"type":"mouseMoved","processTimeMs":1520.5,"unixTimeMs":1520.0,"x":640.0,"y":360.0,"activeModifiers":[]}])"},
      {R"([{"activeModifiers":["shift"],"keyCode":4294967295,"isARepeat":null,"processTimeMs":1,"scale":1,"type":"keyDown","unixTimeMs":2,"scale":2}])",
       R"([{"type":"keyDown","processTimeMs":1.0,"unixTimeMs":2.0,"activeModifiers":["shift"],"keyCode":4294967295,"scale":2}])"},
      {"{}", "invalid type: map, expected a sequence at line 1 column 0"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[[]]", "invalid type: sequence, expected struct InputEvent at line 1 column 1"},
      {R"([{"processTimeMs":1}])", "missing field `type` at line 1 column 20"},
      {R"([{"type":"a","processTimeMs":1,"unixTimeMs":1,"keyCode":4294967296}])",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 66"},
      {R"([{"type":"a","processTimeMs":1,"unixTimeMs":1,"keyCode":65.0}])",
       "invalid type: floating point `65.0`, expected u32 at line 1 column 60"},
      {R"([{"type":"a","processTimeMs":1,"unixTimeMs":1,"activeModifiers":null}])",
       "invalid type: null, expected a sequence at line 1 column 68"},
      {R"([{"type":"a","processTimeMs":1,"unixTimeMs":1,"activeModifiers":["shift",1]}])",
       "invalid type: integer `1`, expected a string at line 1 column 74"},
      {R"([{"type":"a","processTimeMs":1,"unixTimeMs":1,"isARepeat":"true"}])",
       "invalid type: string \"true\", expected a boolean at line 1 column 64"},
      {R"([{"type":"a","processTimeMs":1,"unixTimeMs":1,"x":1,"x":2}])", "duplicate field `x` at line 1 column 55"},
      {R"([{"type":"a","processTimeMs":1,"unixTimeMs":1},])", "trailing comma at line 1 column 48"},
      {R"([{"type":"a","processTimeMs":1,"unixTimeMs":1})", "EOF while parsing a list at line 1 column 46"},
      {"[] x", "trailing characters at line 1 column 4"},
  };
  for (auto [in, out] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(outcome(in), out);
  }
}

// An event file is optional in two ways, no name or no such file, and both read as an empty list.
// A file that exists but doesn't parse is an error that names its full path.
TEST(InputEvents, OptionalEventFile) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "input_events";
  fs::create_directories(dir);
  ASSERT_TRUE(write_test_file(dir / "mousemoves-0.json",
                         "[{\"activeModifiers\":[],\"processTimeMs\":5,\"type\":\"mouseMoved\",\"unixTimeMs\":6,"
                         "\"x\":1,\"y\":2},\n{\"activeModifiers\":[],\"processTimeMs\":7,\"type\":\"mouseMoved\","
                         "\"unixTimeMs\":8,\"x\":3,\"y\":4}]"));
  // Ends right after the opening brace, so the error is expected at column 2.
  ASSERT_TRUE(write_test_file(dir / "broken.json", "[{"));

  EXPECT_TRUE(read_optional_event_file(dir, std::nullopt)->empty());
  EXPECT_TRUE(read_optional_event_file(dir, "keystrokes-0.json")->empty());
  auto moves = read_optional_event_file(dir, "mousemoves-0.json");
  // Stops the test here on failure, because the next lines dereference the result.
  ASSERT_TRUE(moves);
  ASSERT_EQ(moves->size(), 2u);
  EXPECT_EQ((*moves)[1].x, 3.0);
  EXPECT_EQ(read_optional_event_file(dir, "broken.json").error().fmt(),
            "JSON error in " + (dir / "broken.json").string() + ": EOF while parsing an object at line 1 column 2");
}

}  // namespace
}  // namespace vl_recording
