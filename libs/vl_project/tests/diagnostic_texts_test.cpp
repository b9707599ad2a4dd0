/*
 * Pins the exact wording of diagnostics: the debug form of package errors, how that form is
 * written piece by piece to a sink, and the texts in which record readers say what they expected.
 * For the readers, expect() reads null and an empty array as each record type and stores the real
 * messages next to the expected ones, and one loop compares them. Renaming a record, or adding a
 * member to one that is read from arrays, means changing its row.
 */
#include "vl_json/envelope.h"
#include "vl_json/text_reader.h"
#include "vl_project/config.h"
#include "vl_project/error.h"
#include "vl_project/package_meta.h"
#include "vl_project/preset.h"
#include "vl_project/value_records.h"
#include "vl_recording/geometry_records.h"

#include <gtest/gtest.h>

#include <optional>

namespace vl_project {
namespace {

TEST(DiagnosticTexts, PackageErrorsNameTheVariantAndEveryValue) {
  const auto denied = std::make_error_code(std::errc::permission_denied);
  // The number comes from the error code itself because errno values differ between platforms;
  // only the message is spelled out.
  const std::string io = "IoError { code: " + std::to_string(denied.value()) + ", message: \"Permission denied\" }";
  // Paths and texts are quoted with escapes, so a quote, a backslash or a line break inside a
  // value cannot be confused with the form around it. A variant without values is just its name.
  const std::pair<Error, std::string> cases[] = {
      {Error::io_at("/p/project.json", denied), "Io { path: \"/p/project.json\", source: " + io + " }"},
      {Error::json_in("/p/meta.json", {"expected value", 3, 7}),
       "Json { path: \"/p/meta.json\", source: Error(\"expected value\", line: 3, column: 7) }"},
      {Error::json_in("/p/a \"b\".json", {"missing field `x`", 0, 0}),
       "Json { path: \"/p/a \\\"b\\\".json\", source: Error(\"missing field `x`\", line: 0, column: 0) }"},
      {Error{Error::NotAPackage{"C:\\a\\b"}}, "NotAPackage(\"C:\\\\a\\\\b\")"},
      {Error{Error::UnsupportedVersion{"9.0.0"}}, "UnsupportedVersion(\"9.0.0\")"},
      {Error{Error::SuperJson{"line\nbreak"}}, "SuperJson(\"line\\nbreak\")"},
      {Error{Error::Cancelled{}}, "Cancelled"},
  };
  for (const auto& [error, form] : cases) {
    SCOPED_TRACE(error.fmt());
    EXPECT_EQ(error.debug(), form);
  }
}

TEST(DiagnosticTexts, WritingStopsAtThePieceTheSinkRefuses) {
  const Error e = Error::json_in("/p/meta.json", {"expected value", 3, 7});
  std::string written;
  int pieces = 0;
  const vl_json::TextSink sink = [&](std::string_view s) {
    // The first three pieces are accepted and the fourth is refused. The refused piece must not be
    // added to written, or the text below would be longer.
    if (++pieces > 3) return false;
    written += s;
    return true;
  };
  EXPECT_FALSE(e.write_debug(sink));
  // This text is what the first three pieces add up to, so the test also depends on where
  // write_debug divides its output, not only on the whole.
  EXPECT_EQ(written, "Json { path");
  EXPECT_EQ(pieces, 4);  // nothing offered after the refusal
  EXPECT_TRUE(e.write_debug([](std::string_view) { return true; }));
}

// Each reader names what it expected, from the kind check and, for records read from arrays,
// from the length check.
struct Expectation {
  // The record's own name from its RecordSpec, used only to label a failing row.
  std::string what;
  std::string read_null;   // error of reading null
  std::string read_empty;  // error of reading []
  // What the reader should say it expected when the kind of value is wrong.
  std::string text;
  // The message that read_empty should equal, worked out by expect() from the kind of record.
  std::string empty_array_error;
};

// array_text is given only for records that can also be read from an array and have required
// members. Rect, for example, should answer [] with "invalid length 0, expected struct Rect with 4
// elements", while Config, which keeps unknown keys, should refuse the array itself as a sequence.
template <class R>
Expectation expect(std::string text, std::string array_text = {}) {
  // Success is turned into a text too, so a read that should fail but does not shows up as an
  // ordinary mismatch. The documents must be valid JSON, as the parse result is used without a
  // check.
  auto error_of = [](std::string_view doc) {
    auto r = vl_json::read_record<R>(vl_json::parse(doc).value());
    return r ? std::string("no error") : r.error().message;
  };
  // A record that keeps unknown keys is read from objects only; one read from arrays too
  // reports a short array against its array text, unless it has no required member at all.
  std::string empty_array_error = vl_json::KeepsUnknownKeys<R> ? "invalid type: sequence, expected " + text
                                  : array_text.empty()     ? "no error"
                                                           : "invalid length 0, expected " + array_text;
  // text is moved away here, so the expected array error had to be built from it beforehand.
  return {std::string(vl_json::RecordSpec<R>::name), error_of("null"), error_of("[]"), std::move(text),
          std::move(empty_array_error)};
}

TEST(DiagnosticTexts, EveryRecordReaderNamesWhatItExpects) {
  // The element count in the second text has to follow the record, with the singular for one
  // element.
  const Expectation rows[] = {
      expect<preset::AppInfo>("struct AppInfo", "struct AppInfo with 1 element"),
      expect<preset::PresetMeta>("struct PresetMeta"),
      expect<PackageMeta>("struct PackageMeta"),
      expect<vl_json::EnvelopeMeta>("struct Meta"),
      expect<vl_json::Envelope<vl_json::Value>>("struct Envelope", "struct Envelope with 2 elements"),
      expect<Config>("struct Config"),
      expect<CropConfig>("struct CropConfig"),
      expect<CursorConfig>("struct CursorConfig"),
      expect<CaptionsConfig>("struct CaptionsConfig"),
      expect<AudioConfig>("struct AudioConfig"),
      expect<StylesConfig>("struct StylesConfig"),
      expect<ScreenInset>("struct ScreenInset"),
      expect<Shadow>("struct Shadow"),
      expect<Background>("struct Background"),
      expect<CameraConfig>("struct CameraConfig"),
      expect<ColorGrade>("struct ColorGrade"),
      expect<CameraBackground>("struct CameraBackground"),
      expect<AnimationsConfig>("struct AnimationsConfig"),
      expect<ProcessingConfig>("struct ProcessingConfig"),
      expect<ZoomsConfig>("struct ZoomsConfig"),
      expect<LayoutConfig>("struct LayoutConfig"),
      expect<CameraOverlayLayout>("struct CameraOverlayLayout"),
      expect<SplitScreenLayout>("struct SplitScreenLayout"),
      expect<CutoutCameraLayout>("struct CutoutCameraLayout"),
      expect<DeviceConfig>("struct DeviceConfig"),
      expect<OutputConfig>("struct OutputConfig"),
      expect<Rect>("struct Rect", "struct Rect with 4 elements"),
      expect<GradientStop>("struct GradientStop", "struct GradientStop with 2 elements"),
      expect<Gradient>("struct Gradient", "struct Gradient with 3 elements"),
      expect<Spring>("struct Spring", "struct Spring with 5 elements"),
      expect<Point>("struct Point", "struct Point with 2 elements"),
      expect<CursorSet>("struct CursorSet", "struct CursorSet with 2 elements"),
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.read_null, "invalid type: null, expected " + row.text);
    EXPECT_EQ(row.read_empty, row.empty_array_error);
  }
}

TEST(DiagnosticTexts, ReadersQuoteTheirExpectationInContext) {
  // These go through the named reader functions instead of read_record, so both routes must give
  // the same wording.
  EXPECT_EQ(read_grouped_config(vl_json::parse("[]").value()).error().message,
            "invalid type: sequence, expected struct Config");
  EXPECT_EQ(read_point(vl_json::parse("[1]").value()).error().message,
            "invalid length 1, expected struct Point with 2 elements");
  EXPECT_EQ(read_rect(vl_json::parse("null").value()).error().message, "invalid type: null, expected struct Rect");
  // The offending text is repeated with its inner quotes escaped, as it would stand in JSON.
  EXPECT_EQ(read_rect(vl_json::parse("\"a\\\"b\"").value()).error().message,
            "invalid type: string \"a\\\"b\", expected struct Rect");
  // Numbers are quoted in backticks and named by kind, so 1.5 is a floating point where a whole
  // number would be an integer.
  EXPECT_EQ(read_rect(vl_json::parse("1.5").value()).error().message,
            "invalid type: floating point `1.5`, expected struct Rect");
}

}  // namespace
}  // namespace vl_project
