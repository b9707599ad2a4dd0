/*
 * Checks how an upload's bytes are read in chunks while progress is reported and a stop request is
 * obeyed. A scripted source takes the place of the file, the reader under test wraps it, and a
 * small record gathers the progress calls and the number of source reads. The last test runs the
 * same reader over a real file.
 */
#include "vl_services/upload_reader.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace vl_services::share {
namespace {

// Hands out the scripted chunk sizes in turn (a negative one fails), then the end.
class Script final : public ByteSource {
 public:
  // The counter lives outside because the reader takes ownership of the source, which the test can
  // then no longer reach.
  explicit Script(std::deque<int> steps, int* reads) : steps_(std::move(steps)), reads_(reads) {}
  vl::Result<std::size_t, ReadError> read(std::span<char> into) override {
    ++*reads_;
    if (steps_.empty()) return std::size_t{0};
    const int n = steps_.front();
    steps_.pop_front();
    if (n < 0) return vl::Err(ReadError{"disk on fire"});
    // A step must not be larger than the buffer passed in, as n is not limited here.
    std::fill_n(into.begin(), n, 'v');
    return static_cast<std::size_t>(n);
  }

 private:
  std::deque<int> steps_;
  int* reads_;
};

// The reader keeps pointers into this object (the callback's `this` and `reads`), so it must
// outlive the reader and not be moved.
struct Upload {
  std::vector<float> calls;
  int reads = 0;
  std::stop_source stop;
  CancellableReader reader(std::deque<int> steps, std::uint64_t size) {
    return CancellableReader(stop.get_token(), [this](float f) { calls.push_back(f); },
                             std::make_unique<Script>(std::move(steps), &reads), size);
  }
};

TEST(UploadReader, ReportsOnlyWhenTheWholePercentageChanges) {
  Upload run;
  auto reader = run.reader({5, 4, 1, 350, 640, 100}, 1000);
  std::vector<char> buf(1000);
  // The running sums are 5, 9, 10, 360, 1000 and 1100 of 1000, so the whole percentages are 0, 0,
  // 1, 36, 100 and 110.
  for (std::size_t expected : {5u, 4u, 1u, 350u, 640u, 100u, 0u}) ASSERT_EQ(*reader.read(buf), expected);
  // 0.5 % and 0.9 % stay in 0 %; 1 % is a new one; one read over many percentages calls once;
  // beyond the announced size the fraction goes on above 1.
  EXPECT_EQ(run.calls, (std::vector<float>{0.01f, 0.36f, 1.0f, 1.1f}));
  EXPECT_EQ(reader.sent(), 1100u);
}

TEST(UploadReader, EmptyFileEndsWithoutAReport) {
  Upload run;
  auto reader = run.reader({}, 0);
  std::string out;
  ASSERT_TRUE(reader.read_to_end(out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(run.calls.empty());
}

TEST(UploadReader, CancelFailsEveryReadWithoutTouchingTheFile) {
  {
    Upload run;
    auto reader = run.reader({10}, 10);
    run.stop.request_stop();
    std::vector<char> buf(10);
    auto r = reader.read(buf);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "cancelled");
    // The stop request is looked at before the source, which is why its counter stays at 0.
    EXPECT_EQ(run.reads, 0);
    EXPECT_EQ(reader.sent(), 0u);
  }
  {
    // Stopped after the last byte went out: the client's closing read fails too.
    Upload run;
    auto reader = run.reader({10}, 10);
    std::vector<char> buf(10);
    ASSERT_EQ(*reader.read(buf), 10u);
    run.stop.request_stop();
    auto r = reader.read(buf);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "cancelled");
    EXPECT_EQ(run.reads, 1);
  }
}

TEST(UploadReader, AFailedReadCountsNothing) {
  Upload run;
  auto reader = run.reader({30, -1, 30}, 100);
  std::vector<char> buf(100);
  ASSERT_TRUE(reader.read(buf));
  auto failed = reader.read(buf);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "disk on fire");
  EXPECT_EQ(reader.sent(), 30u);
  // A failure does not end the reader: the next read adds its 30 bytes to the earlier 30.
  ASSERT_TRUE(reader.read(buf));
  EXPECT_EQ(reader.sent(), 60u);
  EXPECT_EQ(run.calls, (std::vector<float>{0.3f, 0.6f}));
}

TEST(UploadReader, ReadsARealFileThroughAndClosesIt) {
  const auto path = std::filesystem::path(VL_TEST_TMP) / "upload.bin";
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so all bytes are written before the
  // file is opened for reading.
  std::ofstream(path, std::ios::binary) << std::string(70'000, 'x');
  auto file = open_file_source(path);
  ASSERT_TRUE(file);
  // An empty stop token and an empty callback are allowed.
  CancellableReader reader({}, {}, std::move(*file), 70'000);
  std::string out;
  ASSERT_TRUE(reader.read_to_end(out));
  EXPECT_EQ(out, std::string(70'000, 'x'));
  EXPECT_FALSE(open_file_source(path.parent_path() / "missing.bin"));
}

}  // namespace
}  // namespace vl_services::share
