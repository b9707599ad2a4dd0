/*
 * Checks how cursor metadata becomes JSON: the sorting of keys and normalising of numbers, the
 * exact layout of the cursors text, its replacement on disk, and the file name taken from a
 * session's object. Sorting cases go through canonical() and compare parsed values, while layout
 * cases compare literal text, so a moved newline fails them. The disk checks share one folder and
 * run in sequence, each step starting from what the step before left there.
 */
#include "vl_capture/cursor_json.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_folder.h"
#include "vl_project/json/print.h"
#include "vl_project/json/text_reader.h"

namespace vl_recording {
namespace {

using vl_project::json::Object;
using vl_project::json::Value;

// Takes only valid JSON: the parsed value is moved into the sort and then printed in compact form.
std::string canonical(std::string_view json_text) {
  auto v = vl_project::json::parse(json_text);
  EXPECT_TRUE(v);
  return vl_project::json::print_compact(metadata::sort_json_keys(std::move(*v)));
}

TEST(CanonicalJson, SortsKeysByBytesAndWritesWholeFloatsAsIntegers) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"beta":1,"Zeta":2,"alpha":3})", R"({"Zeta":2,"alpha":3,"beta":1})"},
      {R"({"abc":1,"ab":2})", R"({"ab":2,"abc":1})"},
      {R"([{"b":1,"a":2},{"d":{"y":4.0,"x":10.5}}])", R"([{"a":2,"b":1},{"d":{"x":10.5,"y":4}}])"},
      {"[4.0,1.5,-3.0,-0.0,8999999999999999.0,9e15,1e16,7,null,true,\"t\"]",
       "[4,1.5,-3,0,8999999999999999,9e15,1e16,7,null,true,\"t\"]"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    const std::string got = canonical(in);
    // The writer's float form decides how 9e15 and 1e16 are spelled; they stay floats.
    auto v = vl_project::json::parse(got);
    ASSERT_TRUE(v);
    auto want = vl_project::json::parse(out);
    ASSERT_TRUE(want);
    EXPECT_EQ(*v, *want) << got;
  }
  // The limit for turning whole floats into integers is exclusive: 9e15 stays a double, while
  // 8999999999999999.0 becomes an unsigned integer. A negative whole number takes the signed form
  // instead.
  Value big = metadata::sort_json_keys(Value(9e15));
  EXPECT_TRUE(big.is_double());
  Value whole = metadata::sort_json_keys(Value(8999999999999999.0));
  EXPECT_TRUE(whole.is_u64());
  EXPECT_TRUE(metadata::sort_json_keys(Value(-3.0)).is_neg_int());
}

TEST(CanonicalJson, RectValueKeepsFieldOrderAndNullsNonFinite) {
  // The result is not key-sorted, so width comes before height and the whole number 2 stays a
  // float, printed as 2.0. JSON has no spelling for infinity or NaN, hence the nulls.
  const Value v = metadata::rect_value({1.5, 2, INFINITY, std::nan("")});
  EXPECT_EQ(vl_project::json::print_compact(v), R"({"x":1.5,"y":2.0,"width":null,"height":null})");
}

TEST(CursorsJson, LayoutOfZeroOneAndTwoEntries) {
  EXPECT_EQ(cursor::cursors_json_text({}), "[\n\n]");
  cursor::CursorInfo arrow{"arrow", {4, 6}, 32, 32, true, {}};
  EXPECT_EQ(cursor::cursors_json_text({arrow}),
            "[\n{\"hotSpot\":{\"x\":4,\"y\":6},\"id\":\"arrow\",\"standardSize\":{\"height\":32,\"width\":32},"
            "\"systemCursor\":true}\n]");
  // Extra keys are merged into the entry and sorted with the fixed ones, so aKey and extraKey land
  // before hotSpot. The size is given as width 16, height 24, but height is written first.
  cursor::CursorInfo custom{"custom-00ff", {10.5, 0}, 16, 24, false, Object{{"extraKey", Value(1)}, {"aKey", Value("k")}}};
  EXPECT_EQ(cursor::cursors_json_text({arrow, custom}),
            "[\n{\"hotSpot\":{\"x\":4,\"y\":6},\"id\":\"arrow\",\"standardSize\":{\"height\":32,\"width\":32},"
            "\"systemCursor\":true},\n{\"aKey\":\"k\",\"extraKey\":1,\"hotSpot\":{\"x\":10.5,\"y\":0},"
            "\"id\":\"custom-00ff\",\"standardSize\":{\"height\":24,\"width\":16},\"systemCursor\":false}\n]");
}

TEST(CursorsJson, WritesThroughATemporaryFileAndReplacesTheOld) {
  const auto dir = testing::fresh_folder();
  ASSERT_TRUE(cursor::write_cursors_json(dir, {}));
  ASSERT_TRUE(cursor::write_cursors_json(dir, {{"arrow", {1, 1}, 2, 2, true, {}}}));
  EXPECT_EQ(testing::read_text(dir / "cursors.json"), cursor::cursors_json_text({{"arrow", {1, 1}, 2, 2, true, {}}}));
  EXPECT_FALSE(std::filesystem::exists(dir / "cursors.json.tmp"));
  // A folder where the file should be: an error, nothing left behind.
  std::filesystem::remove(dir / "cursors.json");
  std::filesystem::create_directory(dir / "cursors.json");
  // With a file inside, the folder cannot be removed as an empty one could, so nothing can take
  // its place.
  std::ofstream(dir / "cursors.json" / "x") << "x";
  EXPECT_FALSE(cursor::write_cursors_json(dir, {}));
  EXPECT_FALSE(std::filesystem::exists(dir / "cursors.json.tmp"));
  // A missing folder is an error; the writer does not create it.
  EXPECT_FALSE(cursor::write_cursors_json(dir / "missing", {}));
}

TEST(CursorsJson, SessionFileName) {
  EXPECT_EQ(metadata::cursors_info_file(Object{{"cursorsInfoFile", Value("c-1.json")}}), "c-1.json");
  EXPECT_EQ(metadata::cursors_info_file(Object{{"cursorsInfoFile", Value("")}}), "");
  // A value that is not a string counts as absent: the number 3 gives the default name, just as an
  // object without the key does.
  EXPECT_EQ(metadata::cursors_info_file(Object{{"cursorsInfoFile", Value(3)}}), "cursors.json");
  EXPECT_EQ(metadata::cursors_info_file(Object{}), "cursors.json");
}

}  // namespace
}  // namespace vl_recording
