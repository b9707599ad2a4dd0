// The finish's look at whether it waits on the disk reads /proc while the program's children
// come and go: a child that ends between the open and the read of its files is an answer.

#include "app/screens/recorder/disk_wait.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace vorelle::recorder {
namespace {

pid_t this_thread_id() { return pid_t(::syscall(SYS_gettid)); }

TEST(DiskWait, ChildrenThatEndWhileItLooksAreAnAnswerAndAThreadGoneIsNotWaiting) {
  std::atomic<bool> done{false};
  // Children that end at once, one after another, for as long as the looks go on. Each look
  // answers. What it answers is the machine's: on a busy one, a child's first page can wait
  // for memory the system frees through the disk, an uninterruptible wait as real as any.
  std::thread churn([&] {
    while (!done) {
      const pid_t child = ::fork();
      if (child == 0) ::_exit(0);
      if (child > 0) ::waitpid(child, nullptr, 0);
    }
  });
  for (int i = 0; i < 300; ++i) EXPECT_NO_THROW((void)sleeps_uninterruptibly(this_thread_id()));
  done = true;
  churn.join();

  pid_t gone = 0;
  std::thread([&] { gone = this_thread_id(); }).join();
  EXPECT_FALSE(sleeps_uninterruptibly(gone));
  DiskWaitWatch watch;
  const auto t0 = DiskWaitWatch::Clock::now();
  EXPECT_FALSE(watch.waiting(gone, t0));
  EXPECT_FALSE(watch.waiting(gone, t0 + std::chrono::seconds(2)));
}

}  // namespace
}  // namespace vorelle::recorder
