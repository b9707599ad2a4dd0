/*
 * Checks how a process is judged to be running, hung or waiting on its disk. The Judge tests feed
 * it made-up activity at made-up times, so a minute costs nothing; the ProcessActivity tests start
 * real shells and read what they do through read_activity. A Judge remembers earlier looks, so
 * looks must come in time order.
 */
#include "vl_capture/process_liveness.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "loop_disk.h"
#include "test_folder.h"

namespace vl_capture::liveness {
namespace {

using namespace std::chrono_literals;

// Looks at one made-up process over time: each row a moment (ms after the first look), what it
// does then, and the verdict.
struct Look {
  int at_ms;
  Activity seen;
  // Doing nothing counts against the process only while this is true; being stopped counts either
  // way.
  bool owes_work;
  State expected;
};
struct JudgeCase {
  const char* name;
  std::vector<Look> looks;
  // Compared only when the last look says Hung, so other cases leave it empty.
  const char* why = "";
};

// The four share the same tick and byte counts, so no look shows progress and only the flags
// differ.
constexpr Activity kIdle{false, false, false, 10, 100};
constexpr Activity kStopped{true, false, false, 10, 100};
constexpr Activity kOnDisk{false, true, false, 10, 100};
constexpr Activity kStarved{false, false, true, 10, 100};
Activity used(std::uint64_t ticks, std::uint64_t bytes) { return {false, false, false, ticks, bytes}; }

TEST(LivenessJudge, EndsOnlyWhatDoesNotRun) {
  // Limits are reached exactly: 999 ms stopped still runs, 1000 ms is hung. In "slow but working"
  // a tick at 4900 and bytes at 9800 each restart the 5 s, so 14000 is only 4200 ms of stillness.
  // In the last case the count starts at 60000, the last look that owed nothing.
  const JudgeCase cases[] = {
      {"stopped a second", {{0, kStopped, true, State::Running}, {999, kStopped, true, State::Running},
                            {1000, kStopped, true, State::Hung}}, "ffmpeg was stopped"},
      {"stopped and let go on", {{0, kStopped, true, State::Running}, {900, kIdle, true, State::Running},
                                 {1900, kStopped, true, State::Running}}},
      {"stopped while it owes nothing", {{0, kStopped, false, State::Running}, {1000, kStopped, false, State::Hung}},
       "ffmpeg was stopped"},
      {"on its disk for a minute", {{0, kOnDisk, true, State::WaitingOnDisk}, {60000, kOnDisk, true, State::WaitingOnDisk},
                                    {61000, kIdle, true, State::Running}}},
      {"starved of the processor", {{0, kStarved, true, State::Running}, {60000, kStarved, true, State::Running}}},
      {"slow but working", {{0, used(10, 100), true, State::Running}, {4900, used(11, 100), true, State::Running},
                            {9800, used(11, 200), true, State::Running}, {14000, used(11, 200), true, State::Running}}},
      {"still while it owes work", {{0, kIdle, true, State::Running}, {4999, kIdle, true, State::Running},
                                    {5000, kIdle, true, State::Hung}}, "ffmpeg did nothing for 5 s"},
      {"still while it owes nothing", {{0, kIdle, false, State::Running}, {60000, kIdle, false, State::Running},
                                       {64999, kIdle, true, State::Running}, {65000, kIdle, true, State::Hung}},
       "ffmpeg did nothing for 5 s"},
  };
  for (const JudgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Judge judge;
    const Clock::time_point t0{};
    Verdict last;
    for (const Look& l : c.looks) {
      SCOPED_TRACE(l.at_ms);
      last = judge.look(l.seen, t0 + std::chrono::milliseconds(l.at_ms), l.owes_work);
      EXPECT_EQ(last.state, l.expected);
    }
    if (last.state == State::Hung) {
      EXPECT_EQ(last.why, c.why);
    }
  }
}

TEST(LivenessJudge, TellsHowLongTheDiskHasBeenWaitedOn) {
  Judge judge;
  const Clock::time_point t0{};
  (void)judge.look(kIdle, t0, true);
  (void)judge.look(kOnDisk, t0 + 1s, true);
  // The wait counts from the first look that saw it: 3.5 s less 1 s. The idle look at 4 s ends it,
  // so the next wait starts again from 0.
  EXPECT_EQ(judge.look(kOnDisk, t0 + 3500ms, true).lasted, 2500ms);
  (void)judge.look(kIdle, t0 + 4s, true);
  EXPECT_EQ(judge.look(kOnDisk, t0 + 5s, true).lasted, 0ms);
}

pid_t spawn_sh(const char* script) {
  const pid_t pid = ::fork();
  // If exec fails, _exit leaves the child without running the test program's exit handlers or
  // flushing its copied buffers.
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", script, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// SIGKILL ends a stopped process too, and waitpid reaps it; until then a zombie would keep its
// entry in /proc.
void end(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// What /proc tells of real processes: a stopped one, one that works, one that has gone.
TEST(ProcessActivity, ReadsStateProcessorTimeAndTraffic) {
  const pid_t busy = spawn_sh("while :; do :; done");
  const auto first = read_activity(busy);
  ASSERT_TRUE(first);
  const auto until = Clock::now() + 30s;
  std::optional<Activity> later = first;
  // Processor time is counted in coarse ticks, so the test polls until one passes instead of
  // trusting a fixed sleep.
  while (later && later->cpu_ticks == first->cpu_ticks && Clock::now() < until) {
    std::this_thread::sleep_for(20ms);
    later = read_activity(busy);
  }
  ASSERT_TRUE(later);
  EXPECT_GT(later->cpu_ticks, first->cpu_ticks);
  EXPECT_FALSE(later->stopped);
  ::kill(busy, SIGSTOP);
  // SIGSTOP may take effect after kill returns, hence the polling.
  std::optional<Activity> stopped;
  while (!(stopped = read_activity(busy))->stopped && Clock::now() < until) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(stopped->stopped);
  end(busy);
  EXPECT_EQ(read_activity(busy), std::nullopt);

  const pid_t talker = spawn_sh("while :; do echo . >/dev/null; sleep 0.05; done");
  const auto before = read_activity(talker);
  std::this_thread::sleep_for(300ms);
  const auto after = read_activity(talker);
  // Ended before the assertions, so that a failure does not leave the shell looping.
  end(talker);
  ASSERT_TRUE(before && after);
  EXPECT_GT(after->io_bytes, before->io_bytes);
}

// A process whose write waits on a frozen disk is waiting on its disk, not hung.
TEST(ProcessActivity, AWriteToAFrozenDiskIsAWaitOnTheDisk) {
  auto disk = testing::LoopDisk::make(testing::fresh_folder(), 32);
  if (!disk) GTEST_SKIP() << disk.error();
  ASSERT_TRUE(disk->freeze());
  const std::string script = "echo x > " + (disk->folder() / "f").string();
  // Started only after the freeze; otherwise the write could finish before there was anything to
  // wait on.
  const pid_t writer = spawn_sh(script.c_str());
  const auto until = Clock::now() + 30s;
  std::optional<Activity> seen;
  while ((seen = read_activity(writer)) && !seen->waiting_on_disk && Clock::now() < until)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(seen->waiting_on_disk);
  EXPECT_FALSE(seen->stopped);
  // The thaw must come before waitpid: the writer cannot end while its write is blocked. If an
  // assertion above returns early, LoopDisk's destructor thaws the disk.
  ASSERT_TRUE(disk->thaw());
  ::waitpid(writer, nullptr, 0);
}

}  // namespace
}  // namespace vl_capture::liveness
