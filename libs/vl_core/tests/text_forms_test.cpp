// The small text forms of numbers, paths and local times used in messages and file names.
#include "vl_core/local_time.h"
#include "vl_core/path_text.h"
#include "vl_core/shortest_number.h"
#include "vl_core/whole_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace vl {
namespace {

TEST(ShortestNumber, ReadsBackAsTheSameDouble) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.5, "0.5"}, {2, "2"}, {0.1 + 0.2, "0.30000000000000004"}, {-0.0, "-0"},
               {1e21, "1e+21"}, {std::numeric_limits<double>::lowest(), "-1.7976931348623157e+308"}};
  // Comparing texts tells "-0" from "0", which compare equal as doubles.
  for (const auto& c : cases) EXPECT_EQ(shortest_number(c.value), c.text) << c.text;
}

TEST(WholeNumber, RoundsAsPrintfDoes) {
  // Ties go to the even neighbour: 0.5 gives "0", but 1.5 and 2.5 both give "2".
  const struct {
    double value;
    const char* text;
  } cases[] = {{1234.4, "1234"}, {0.5, "0"}, {1.5, "2"}, {2.5, "2"}, {-0.4, "-0"}, {99.96, "100"},
               {std::numeric_limits<double>::infinity(), "inf"}, {std::numeric_limits<double>::quiet_NaN(), "nan"}};
  for (const auto& c : cases) EXPECT_EQ(whole_number(c.value), c.text) << c.text;
  // The largest double is about 1.8e308, which is 309 digits before the point.
  EXPECT_EQ(whole_number(std::numeric_limits<double>::max()).size(), 309u);  // every digit, none cut
}

TEST(PathText, InvalidBytesShowAsReplacementCharacters) {
  EXPECT_EQ(path_text("/tmp/caf\xc3\xa9 b"), "/tmp/caf\xc3\xa9 b");
  // The literal is split because 'b' would otherwise be read as another hex digit of \xff.
  EXPECT_EQ(path_text("/tmp/a\xff" "b"), "/tmp/a\uFFFD" "b");
}

TEST(LocalTime, FormatsTheCalendarFieldsAsStrftime) {
  std::tm t{};
  ASSERT_NE(strptime("2026-01-05 07:08:09", "%Y-%m-%d %H:%M:%S", &t), nullptr);
  EXPECT_EQ(time_text(t, "%Y%m%d-%H%M%S"), "20260105-070809");
  EXPECT_EQ(time_text(t, "%Y-%m-%d %H.%M.%S"), "2026-01-05 07.08.09");
  // strftime returns 0 for an empty result as well as for a buffer that is too small, so an empty
  // format is an edge case.
  EXPECT_EQ(time_text(t, ""), "");
}

TEST(LocalTime, IsTheMachinesZone) {
  const std::time_t now = 1'767'225'600;  // 2026-01-01T00:00:00Z
  std::tm local = local_time(now);
  // mktime reads the fields as local time, so the round trip holds in whichever zone the machine
  // has.
  EXPECT_EQ(std::mktime(&local), now);
}

}  // namespace
}  // namespace vl
