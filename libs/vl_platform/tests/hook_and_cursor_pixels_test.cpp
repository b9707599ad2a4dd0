#include <gtest/gtest.h>

#include "vl_platform/cursor_image.h"
#include "vl_platform/input_hook.h"

namespace vl_platform {
namespace {

TEST(KeysymText, PrintableSymbolsTypeTheirTextOthersNothing) {
  struct Case {
    std::uint32_t keysym;
    std::string text;
  };
  const Case cases[] = {
      {'a', "a"},        {'A', "A"},          {0xe9, "\xc3\xa9"} /* eacute */, {0x100263a, "\xe2\x98\xba"},
      {0xff0d, "\r"},    {0xff09, "\t"},      {0xff08, "\b"},                 {0xff1b, "\x1b"},
      {0xffe1, ""} /* Shift_L */, {0xffb5, "5"} /* KP_5 */, {0xffbe, ""} /* F1 */,
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keysym);
    EXPECT_EQ(keysym_text(c.keysym), c.text);
  }
  EXPECT_EQ(keysym_name('a'), "a");
  EXPECT_EQ(keysym_name(0xffe1), "Shift_L");
  EXPECT_EQ(keysym_name(0), "");
}

TEST(ServerEventInstant, TheServersTimeWhereItIsARecentPastElseTheArrival) {
  using namespace std::chrono;
  using T = steady_clock::time_point;
  struct Case {
    std::int64_t received_ms;
    std::uint32_t server_ms;
    std::int64_t expected_ms;
  };
  const std::int64_t wrap = std::int64_t(1) << 32;
  const Case cases[] = {
      {5'000'000, 4'999'400, 4'999'400},            // taken 600 ms before it arrived
      {5'000'000, 5'000'000, 5'000'000},            // at once
      {wrap + 100, std::uint32_t(wrap - 200), wrap - 200},  // across the 32-bit wrap
      {5'000'000, 4'980'000, 5'000'000},            // 20 s ago: another clock
      {5'000'000, 5'000'050, 5'000'000},            // ahead of the arrival: another clock
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.received_ms);
    EXPECT_EQ(server_event_instant(c.server_ms, T(milliseconds(c.received_ms))), T(milliseconds(c.expected_ms)));
  }
  // The arrival's own fraction of a millisecond is kept where the server's time is not used.
  const T odd = T(microseconds(5'000'000'250));
  EXPECT_EQ(server_event_instant(0, odd), odd);
}

TEST(CursorPixels, PremultipliedWordsBecomeStraightRgba) {
  const std::uint32_t argb[] = {0xff102030, 0x00000000, 0x80400000, 0x40ffffff};
  const std::vector<std::uint8_t> expected = {0x10, 0x20, 0x30, 0xff, 0, 0, 0, 0, 0x80, 0, 0, 0x80, 255, 255, 255, 0x40};
  EXPECT_EQ(unpremultiply_argb(argb), expected);
}

}  // namespace
}  // namespace vl_platform
