/*
 * Checks an enum field that keeps texts outside its list of names instead of refusing them. Fit
 * and Picture are a minimal enum and record, described to the reader and writer through
 * specializations of EnumSpec and RecordSpec. The record is read both from text and through a
 * parsed value, then compared and written back to the original text. The unnamed namespace is
 * closed around each specialization, because that has to be declared in vl_json itself, after the
 * type it describes and before its first use.
 */
#include "vl_json/kept_enum.h"

#include "vl_json/print.h"
#include "vl_json/record.h"

#include <gtest/gtest.h>

namespace vl_json {
namespace {

// Count has no text of its own; its value, 2, equals the number of names listed for the enum.
enum class Fit : std::uint8_t { Contain, Cover, Count };

}  // namespace

template <>
struct EnumSpec<Fit> {
  // The names stand in enumerator order: Cover has the value 1 and its text is at index 1.
  // Reordering one list without the other would pair texts with the wrong enumerators.
  static constexpr std::array<std::string_view, 2> names = {"contain", "cover"};
};

namespace {
struct Picture {
  KeptEnum<Fit> fit;
  friend bool operator==(const Picture&, const Picture&) = default;
};
}  // namespace

template <>
struct RecordSpec<Picture> {
  static constexpr std::string_view name = "Picture";
  static constexpr auto fields = vl_json::Fields{required("fit", &Picture::fit)};
};

namespace {

// A known name and an unknown text both come back as they were read, from a value and from text.
TEST(KeptEnum, KnownAndUnknownTextsRoundTrip) {
  // Names match exactly, so "Cover" with a capital and the empty string are unknown texts, kept as
  // written and not turned into failures.
  const std::pair<const char*, std::optional<Fit>> cases[] = {
      {R"({"fit":"cover"})", Fit::Cover},
      {R"({"fit":"stretch-to-fill"})", std::nullopt},
      {R"({"fit":"Cover"})", std::nullopt},
      {R"({"fit":""})", std::nullopt},
  };
  for (auto [text, known] : cases) {
    SCOPED_TRACE(text);
    auto straight = read_text<Picture>(text);
    ASSERT_TRUE(straight) << straight.error().text();
    EXPECT_EQ(straight->fit.known(), known);
    EXPECT_EQ(print_compact(write_record(*straight)), text);
    auto through_value = read_record<Picture>(parse(text).value());
    ASSERT_TRUE(through_value);
    EXPECT_EQ(*through_value, *straight);
  }
}

TEST(KeptEnum, ComparesByEnumeratorOrText) {
  // A known text and its enumerator are the same value, however the field was built. Unknown texts
  // are equal only if their characters are.
  EXPECT_EQ(KeptEnum<Fit>("cover"), KeptEnum<Fit>(Fit::Cover));
  EXPECT_TRUE(KeptEnum<Fit>("cover") == Fit::Cover);
  EXPECT_FALSE(KeptEnum<Fit>("zoom") == Fit::Cover);
  EXPECT_EQ(KeptEnum<Fit>("zoom"), KeptEnum<Fit>("zoom"));
  EXPECT_NE(KeptEnum<Fit>("zoom"), KeptEnum<Fit>("crop"));
  EXPECT_EQ(KeptEnum<Fit>().text(), "");
  EXPECT_EQ(KeptEnum<Fit>(Fit::Contain).text(), "contain");
}

// Anything but a string fails as a string field does.
TEST(KeptEnum, NonStringsFailAsStrings) {
  // Column 8 is the digit itself, after the seven bytes of {"fit":. The same kind of failure from
  // a parsed value has no position.
  EXPECT_EQ(read_text<Picture>(R"({"fit":3})").error().text(),
            "invalid type: integer `3`, expected a string at line 1 column 8");
  EXPECT_EQ(read_record<Picture>(parse(R"({"fit":{"cover":null}})").value()).error().text(),
            "invalid type: map, expected a string");
}

}  // namespace
}  // namespace vl_json
