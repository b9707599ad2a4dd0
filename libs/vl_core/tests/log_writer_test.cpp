#include "vl_core/log_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace vl::log {
namespace {

// A pipe nobody reads stalls every write as a frozen disk does: lines pushed meanwhile return,
// and once it is drained the reader gets them in order, the lost ones counted where they were.
TEST(LogWriter, LinesPushedWhileTheFileStallsReturnAndArriveInOrder) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::vector<std::string> got;
  {
    LogWriter writer(fds[1], [](std::uint64_t count) { return std::to_string(count) + " dropped\n"; }, 8);
    const std::string filler(70000, 'x');  // more than the pipe holds: the writer stalls in it
    writer.push(filler + "\n");
    // The writer has taken the filler once the pipe is full.
    const int capacity = ::fcntl(fds[1], F_GETPIPE_SZ);
    for (int queued = 0; queued < capacity;) {
      ASSERT_EQ(::ioctl(fds[0], FIONREAD, &queued), 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int i = 0; i < 20; ++i) writer.push(std::to_string(i) + "\n");  // would block without the queue
    EXPECT_FALSE(writer.flush(std::chrono::milliseconds(50)));
    std::string all;
    char buf[65536];
    ::fcntl(fds[0], F_SETFL, 0);
    while (all.size() < filler.size() + 1) {
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      ASSERT_GT(n, 0);
      all.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_TRUE(writer.flush(std::chrono::seconds(30)));
    writer.push("after\n");
    EXPECT_TRUE(writer.flush(std::chrono::seconds(30)));
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
    std::size_t at = filler.size() + 1;
    while (at < all.size()) {
      const std::size_t end = all.find('\n', at);
      got.push_back(all.substr(at, end - at));
      at = end + 1;
    }
  }
  ::close(fds[0]);
  // The queue (8 lines) took 0..7 while the filler stalled; 12 were lost.
  const std::vector<std::string> expected = {"0", "1", "2", "3", "4", "5", "6", "7", "12 dropped", "after"};
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace vl::log
