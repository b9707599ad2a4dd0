// The encoder's options an export's settings give, and the file extension of each codec.

#include "vl_export/export_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace vl_export {
namespace {

TEST(ExportWriterOptions, CarryTheSettingsAndTheFrameSize) {
  const ExportSettings settings{24, 0.45, 720, false, ExportCodec::WebM};
  const vl_media::writer::WriterOptions o = writer_options(settings, 1152, 720, 2500);
  EXPECT_EQ(o.fps, 24);
  EXPECT_EQ(o.quality, 0.45);
  EXPECT_EQ(o.width, 1152u);
  EXPECT_EQ(o.height, 720u);
  EXPECT_EQ(o.duration_ms, 2500);
  EXPECT_EQ(o.codec, ExportCodec::WebM);
  EXPECT_EQ(o.sample_rate, 48000u);
  EXPECT_FALSE(o.bgra);  // the compositor reads back RGBA
  // The sound and the chapters come from the project, never from the settings.
  EXPECT_TRUE(o.audio.empty());
  EXPECT_TRUE(o.chapters.empty());
}

TEST(ExportWriterOptions, EachCodecHasItsContainersExtension) {
  const std::pair<ExportCodec, std::string> cases[] = {{ExportCodec::H264, "mp4"},  {ExportCodec::Hevc, "mp4"},
                                                       {ExportCodec::ProRes, "mov"}, {ExportCodec::Gif, "gif"},
                                                       {ExportCodec::WebM, "webm"}};
  for (const auto& [codec, extension] : cases) EXPECT_EQ(extension_of(codec), extension);
}

}  // namespace
}  // namespace vl_export
