/*
 * Pins down what parse_cube, load_cube, Lut::identity and to_half return for small inputs, down to
 * the exact wording of parse errors. The helpers build table texts in memory, and write_file puts
 * such texts under VL_TEST_TMP so that load_cube can be run on real files. Results are checked for
 * failure or success with an ASSERT first, because the lines after it read the error or the table.
 * The tests share no state beyond that folder and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "half_float.h"
#include "vl_render/lut.h"

namespace vl_render {
namespace {

namespace fs = std::filesystem;

// A 3D table text of size n whose entries are the identity, with extra lines before them.
std::string cube_text(unsigned n, const std::string& head = "", long missing = 0) {
  std::string text = head + "LUT_3D_SIZE " + std::to_string(n) + "\n";
  // The missing lines are taken off the end, so the entries that remain still stand in their right
  // places.
  const long count = static_cast<long>(n) * n * n - missing;
  for (long i = 0; i < count; ++i) {
    const long r = i % n, g = i / n % n, b = i / n / n;
    text += std::to_string(r / double(n - 1)) + " " + std::to_string(g / double(n - 1)) + " " +
            std::to_string(b / double(n - 1)) + "\n";
  }
  return text;
}

// Eight is 2 * 2 * 2, a full size-2 table. The values are left at zero for tests where just the
// number of lines matters.
std::string eight_lines() {
  std::string s;
  for (int i = 0; i < 8; ++i) s += "0 0 0\n";
  return s;
}

fs::path write_file(const std::string& name, const std::string& bytes) {
  const fs::path dir = fs::path(VL_TEST_TMP) / "lut";
  fs::create_directories(dir);
  const fs::path path = dir / name;
  // The stream is a temporary, so it is flushed and closed by the end of this statement, before a
  // caller opens the path. Binary mode keeps line ends and odd bytes as given.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(ParseCube, FailureTexts) {
  struct Case {
    std::string text;
    std::string error;
  };
  // A fault in a line's first number adds the reason "invalid float literal", while a bad or
  // absent later number gives the line alone. Size 1 is also reported differently: a 3D table
  // calls it unsupported, a 1D table uses the count message even though one entry was expected and
  // one found.
  const Case cases[] = {
      {"LUT_3D_SIZE\n", "LUT_3D_SIZE without a value"},
      {"lut_1d_size   # nothing\n", "invalid digit found in string"},
      {"LUT_1D_SIZE\n", "LUT_1D_SIZE without a value"},
      {"LUT_3D_SIZE -2\n", "invalid digit found in string"},
      {"LUT_3D_SIZE 99999999999\n", "number too large to fit in target type"},
      {"DOMAIN_MIN 0 0\n", "DOMAIN_MIN needs three numbers"},
      {"DOMAIN_MAX 1 x 1\n", "DOMAIN_MAX needs three numbers"},
      {"LUT_3D_SIZE 2\n0 0\n", "bad LUT line: 0 0"},
      {"LUT_3D_SIZE 2\n0.5 0 zero\n", "bad LUT line: 0.5 0 zero"},
      {"LUT_3D_SIZE 2\n  -  \n", "bad LUT line: -: invalid float literal"},
      {"LUT_3D_SIZE 2\n.x 0 0\n", "bad LUT line: .x 0 0: invalid float literal"},
      {"\xef\xbb\xbfLUT_3D_SIZE 2\n", "bad LUT line: \xef\xbb\xbfLUT_3D_SIZE 2: invalid float literal"},
      {"LUT_3D_SIZE 1\n0 0 0\n", "unsupported LUT_3D_SIZE 1"},
      {"LUT_3D_SIZE 130\n", "unsupported LUT_3D_SIZE 130"},
      {cube_text(2, "", 1), "expected 8 entries for LUT_3D_SIZE 2, found 7"},
      {"LUT_1D_SIZE 1\n0 0 0\n", "expected 1 entries for LUT_1D_SIZE 1, found 1"},
      {"LUT_1D_SIZE 3\n0 0 0\n", "expected 3 entries for LUT_1D_SIZE 3, found 1"},
      {"", "no LUT_3D_SIZE or LUT_1D_SIZE"},
      {"TITLE \"x\"\n0 0 0\n", "no LUT_3D_SIZE or LUT_1D_SIZE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    auto lut = parse_cube(c.text);
    ASSERT_FALSE(lut);
    EXPECT_EQ(lut.error().to_string(), c.error);
  }
}

TEST(ParseCube, StopsReadingOnceEntriesExceedTheDeclaredSize) {
  // The ninth entry of a size-2 table fails at once, whatever follows.
  std::string text = "LUT_3D_SIZE 2\n" + eight_lines() + "0 0 0\n" + "garbage that is never read\n";
  auto lut = parse_cube(text);
  ASSERT_FALSE(lut);
  EXPECT_EQ(lut.error().to_string(), "expected 8 entries for LUT_3D_SIZE 2, found 9");

  // A 1D table holds n entries rather than n cubed, so for size 2 the third line is already one
  // too many.
  auto one_d = parse_cube("LUT_1D_SIZE 2\n0 0 0\n1 1 1\n1 1 1\n");
  ASSERT_FALSE(one_d);
  EXPECT_EQ(one_d.error().to_string(), "expected 2 entries for LUT_1D_SIZE 2, found 3");

  // An unsupported size stops at its first entry instead of reading a huge table.
  auto huge = parse_cube("LUT_3D_SIZE 1000\n0 0 0\n");
  ASSERT_FALSE(huge);
  EXPECT_EQ(huge.error().to_string(), "unsupported LUT_3D_SIZE 1000");
}

TEST(ParseCube, ReadsKeywordsDataAndComments) {
  const std::string text =
      "# a comment\r\n"
      "TITLE \"first\"\n"
      "title \"\"Second title\"\"\n"
      "LUT_3D_INPUT_RANGE 0 1\n"
      "Anything else here\n"
      "DOMAIN_MIN 0 0 0 extra\n"
      "domain_max 2 2 2\n"
      "lut_1d_size 7\n"  // a 3D size wins
      "lut_3d_size +2\r\n"
      "0 0 0 9\n"
      "1 0 0 # comment\n"
      "+0 1 0\n"
      "1 1 0\n"
      "0 0 1\n"
      "1.2 -0.1 1e0\n"
      "-inf 1 1\n"  // a bare "inf" would begin with a letter: a keyword line
      "1 1 1";  // no final line feed
  auto lut = parse_cube(text);
  ASSERT_TRUE(lut) << lut.error().to_string();
  // The later title replaces the first, and doubled quotes are stripped like single ones.
  EXPECT_EQ(lut->title, "Second title");
  EXPECT_EQ(lut->size, 2u);
  EXPECT_EQ(lut->domain_min, (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(lut->domain_max, (std::array<float, 3>{2, 2, 2}));
  // Eight entries of three floats each.
  ASSERT_EQ(lut->entries.size(), 24u);
  // Entry 5 starts at float 5 * 3 = 15. Its 1.2 and -0.1 lie outside 0 to 1 and must come through
  // without clamping.
  EXPECT_EQ(lut->entries[15], 1.2f);
  EXPECT_EQ(lut->entries[16], -0.1f);
  EXPECT_TRUE(std::isinf(lut->entries[18]));
}

TEST(ParseCube, OneDimensionalTablesBecome33Points) {
  auto lut = parse_cube("LUT_1D_SIZE 2\n0 0 0\n1 1 1\n");
  ASSERT_TRUE(lut) << lut.error().to_string();
  EXPECT_EQ(lut->size, 33u);
  // 33 * 33 * 33 entries of three floats: 35937 * 3 = 107811.
  EXPECT_EQ(lut->entries.size(), 107811u);
  const Lut identity = Lut::identity(33);
  for (std::size_t i = 0; i < identity.entries.size(); ++i) {
    // A straight ramp from 0 to 1 resampled at 33 points is the identity, apart from float
    // rounding, hence the small tolerance.
    ASSERT_NEAR(lut->entries[i], identity.entries[i], 1e-6) << i;
  }
  // Size 4: axis index 32 lands exactly on the last entry; the channels are independent.
  auto four = parse_cube("LUT_1D_SIZE 4\n0 0 0\n0.1 0.2 0.3\n0.5 0.5 0.5\n0.9 0.8 0.7\n");
  ASSERT_TRUE(four);
  const std::size_t last = (32 + 33 * (0 + 33 * 32)) * 3;  // r 32, g 0, b 32
  // Red and blue sit at the end of their axes and take 0.9 and 0.7 from the last line, while green
  // at index 0 takes 0 from the first. A mix-up of channels would show 0.8 or another line's
  // value.
  EXPECT_EQ(four->entries[last], 0.9f);
  EXPECT_EQ(four->entries[last + 1], 0.0f);
  EXPECT_EQ(four->entries[last + 2], 0.7f);
}

TEST(ParseCube, SizeLimits) {
  EXPECT_TRUE(parse_cube("LUT_3D_SIZE 2\n" + eight_lines()));
  EXPECT_TRUE(parse_cube(cube_text(33)));
  auto short_33 = parse_cube(cube_text(33, "", 1));
  ASSERT_FALSE(short_33);
  EXPECT_EQ(short_33.error().to_string(), "expected 35937 entries for LUT_3D_SIZE 33, found 35936");
}

TEST(LutIdentity, EntriesAreTheirOwnCoordinates) {
  // A size of 0 is raised to 2, the smallest grid with both ends of each axis.
  const Lut lut = Lut::identity(0);
  EXPECT_EQ(lut.size, 2u);
  EXPECT_EQ(lut.title, "Identity");
  EXPECT_EQ(lut.entries, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0,
                                             0, 0, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1}));
}

TEST(LoadCube, AddsTheReadingOrParsingContext) {
  const fs::path good = write_file("good.cube", cube_text(2, "TITLE \"Good\"\n"));
  auto lut = load_cube(good);
  ASSERT_TRUE(lut) << lut.error().to_string();
  EXPECT_EQ(lut->title, "Good");

  const fs::path bad = write_file("bad.cube", "LUT_3D_SIZE 2\n.5x 0 0\n");
  auto parsed = load_cube(bad);
  ASSERT_FALSE(parsed);
  EXPECT_EQ(parsed.error().to_string(),
            "parsing " + bad.string() + ": bad LUT line: .5x 0 0: invalid float literal");

  // In UTF-8 the byte e9 must be followed by two continuation bytes, but a quote follows here. The
  // refusal is reported as a reading error, not a parsing one.
  const fs::path latin1 = write_file("latin1.cube", "TITLE \"caf\xe9\"\n");
  auto not_utf8 = load_cube(latin1);
  ASSERT_FALSE(not_utf8);
  // Finding the prefix at position 0 means the text starts with it. What follows is left
  // unchecked.
  EXPECT_EQ(not_utf8.error().to_string().rfind("reading " + latin1.string() + ": ", 0), 0u);

  // One path has no file behind it and the other is a directory; both must fail as reading errors.
  for (const fs::path& p : {fs::path(VL_TEST_TMP) / "lut" / "missing.cube", fs::path(VL_TEST_TMP)}) {
    auto missing = load_cube(p);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string().rfind("reading " + p.string() + ": ", 0), 0u);
  }
}

TEST(HalfFloat, RoundsToNearestEven) {
  struct Case {
    float in;
    std::uint16_t out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The ties show the rounding. 65520 lies halfway between 65504 and 65536 and goes to infinity;
  // 0x1p-25 lies halfway between 0 and the smallest subnormal and goes to 0. 1 + 0x1p-11 falls
  // back to 3c00, while 1 + 0x3p-11, halfway between 3c01 and 3c02, goes up to the even 3c02.
  const Case cases[] = {
      {0.0f, 0x0000},      {-0.0f, 0x8000},     {1.0f, 0x3c00},         {0.5f, 0x3800},
      {65504.0f, 0x7bff},  {65520.0f, 0x7c00},  {1e9f, 0x7c00},         {inf, 0x7c00},
      {-inf, 0xfc00},      {0x1p-24f, 0x0001},  {0x1p-25f, 0x0000},     {0x1.8p-25f, 0x0001},
      {0x1p-14f, 0x0400},  {1.0f + 0x1p-11f, 0x3c00}, {1.0f + 0x3p-11f, 0x3c02},
      {1.0f / 3, 0x3555},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(to_half(c.in), c.out);
  }
  // A NaN has many valid encodings, so the test asks just for a full exponent and a mantissa that
  // is not zero. A zero mantissa would turn it into infinity.
  EXPECT_EQ(to_half(std::numeric_limits<float>::quiet_NaN()) & 0x7c00, 0x7c00);
  EXPECT_NE(to_half(std::numeric_limits<float>::quiet_NaN()) & 0x3ff, 0);
}

}  // namespace
}  // namespace vl_render
