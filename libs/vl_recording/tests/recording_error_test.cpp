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

}  // namespace
}  // namespace vl_recording
