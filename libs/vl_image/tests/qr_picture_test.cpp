// The written QR picture read back by a QR reader.
#include "vl_image/qr_picture.h"

#include "vl_image/png_encode.h"
#include "vl_platform/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vl_image {
namespace {

TEST(QrPicture, TheWrittenPictureReadsBackAsTheLink) {
  const auto dir = std::filesystem::path(VL_TEST_TMP) / "link-box";
  std::filesystem::create_directories(dir);
  // Covers a plain link, one with query characters and an escape, and a long one that needs a
  // denser symbol.
  for (const std::string& link : {std::string("https://watch.example/s/ljd2AcJLxAXd"), std::string("https://watch.example/s/A?b=c&d=%20e"),
                                 "https://watch.example/s/" + std::string(180, 'z')}) {
    SCOPED_TRACE(link);
    const auto picture = qr_picture(link);
    ASSERT_TRUE(picture);
    // The picture's side comes from kQrSide and the scale, not from the link's length.
    EXPECT_EQ(picture->width, 336u);
    auto png = encode_png(*picture, kFastPng);
    ASSERT_TRUE(png);
    const auto file = dir / "qr.png";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // reader opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    auto read = vl_platform::run_to_completion({"zbarimg", {"--quiet", "--raw", file.string()}});
    if (!read) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    EXPECT_EQ(read->stdout_bytes, link + "\n");
  }
  // The largest symbol at level M holds 2331 bytes, so 3000 must yield no picture.
  EXPECT_FALSE(qr_picture("https://v.io/" + std::string(3000, 'x')));
}

}  // namespace
}  // namespace vl_image
