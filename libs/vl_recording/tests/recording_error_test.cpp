#include "vl_recording/error.h"

#include <gtest/gtest.h>

namespace vl_recording {
namespace {

TEST(RecordingError, RendersOneLinePerVariant) {
  using E = RecordingError;
  const std::pair<E, std::string> cases[] = {
      {E{E::Unsupported{}}, "recording is not supported on this platform"},
      {E{E::MissingPermission{"screen recording"}}, "missing permission: screen recording"},
      {E{E::FfmpegNotFound{}},
       "ffmpeg not found. Install it (brew install ffmpeg / winget install ffmpeg) or set VL_FFMPEG=/path/to/ffmpeg"},
      {E::invalid_config("unknown display 7"), "invalid configuration: unknown display 7"},
      {E{E::OutputExists{"/rec/a"}}, "output directory already exists and is not empty: /rec/a"},
      {E::capture(""), "capture: "},
      {E{E::Audio{"no device"}}, "audio: no device"},
      {E::io_at("/rec/metadata.json", std::make_error_code(std::errc::permission_denied)),
       "I/O error at /rec/metadata.json: Permission denied"},
      {E{E::Json{{"expected value", 1, 2}}}, "JSON: expected value at line 1 column 2"},
      {E{E::File{FileError::json_in("/rec/cursors.json", {"expected value", 1, 2})}},
       "JSON error in /rec/cursors.json: expected value at line 1 column 2"},
  };
  for (const auto& [error, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(error.fmt(), text);
  }
}

TEST(DiagnosticTexts, RecordingErrorsNameTheVariantAndEveryValue) {
  using E = RecordingError;
  const auto denied = std::make_error_code(std::errc::permission_denied);
  const std::string io = "IoError { code: " + std::to_string(denied.value()) + ", message: \"Permission denied\" }";
  const std::pair<E, std::string> cases[] = {
      {E{E::Unsupported{}}, "Unsupported"},
      {E{E::MissingPermission{"screen recording"}}, "PermissionDenied(\"screen recording\")"},
      {E{E::FfmpegNotFound{}}, "FfmpegNotFound"},
      {E::invalid_config("no \"display\""), "InvalidConfig(\"no \\\"display\\\"\")"},
      {E{E::OutputExists{"C:\\rec"}}, "OutputExists(\"C:\\\\rec\")"},
      {E::capture("tab\there"), "Capture(\"tab\\there\")"},
      {E::audio("no device"), "Audio(\"no device\")"},
      {E::io_at("/rec/metadata.json", denied), "Io { path: \"/rec/metadata.json\", source: " + io + " }"},
      {E::json({"expected value", 1, 2}), "Json(Error(\"expected value\", line: 1, column: 2))"},
      {E{E::File{FileError::json_in("/rec/cursors.json", {"trailing comma", 4, 9})}},
       "Project(Json { path: \"/rec/cursors.json\", source: Error(\"trailing comma\", line: 4, column: 9) })"},
      {E{E::File{FileError::io_at("/rec", denied)}}, "Project(Io { path: \"/rec\", source: " + io + " })"},
  };
  for (const auto& [error, form] : cases) {
    SCOPED_TRACE(error.fmt());
    EXPECT_EQ(error.debug(), form);
  }
  int offered = 0;
  EXPECT_FALSE(E::capture("x").write_debug([&](std::string_view) { return ++offered < 2; }));
  EXPECT_EQ(offered, 2);  // "Capture" taken, "(" refused, nothing after it
}

}  // namespace
}  // namespace vl_recording
