#include "vl_capture/recording_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <regex>
#include <thread>
#include <vector>

#include "loop_disk.h"
#include "test_folder.h"

namespace vl_capture {
namespace {

using testing::fresh_folder;
using testing::read_text;

// Pins the process time zone for one test: "UTC-2" in POSIX terms is two hours east.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (old_.empty()) {
      ::unsetenv("TZ");
    } else {
      ::setenv("TZ", old_.c_str(), 1);
    }
    ::tzset();
  }

 private:
  std::string old_;
};

TEST(RecordingLog, TimeIsLocalWithMillisecondsAndOffset) {
  ZoneScope zone("UTC-2");
  using namespace std::chrono;
  // 2024-05-01T07:30:12.045Z
  const system_clock::time_point at = sys_days{year{2024} / 5 / 1} + hours(7) + minutes(30) + seconds(12) + milliseconds(45);
  EXPECT_EQ(format_log_time(at), "2024-05-01T09:30:12.045+0200");
  ZoneScope west("UTC+5:30");
  EXPECT_EQ(format_log_time(at), "2024-05-01T02:00:12.045-0530");
}

TEST(RecordingLog, LevelColumnIsEightWide) {
  struct Case {
    const char* level;
    const char* line;
  } cases[] = {
      {"notice", "T notice   [Recorder] Recording cancelled; removing output directory.\n"},
      {"warning", "T warning  [Recorder] Recording cancelled; removing output directory.\n"},
      {"debug", "T debug    [Recorder] Recording cancelled; removing output directory.\n"},
      {"error", "T error    [Recorder] Recording cancelled; removing output directory.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(format_log_line("T", c.level, "Recorder", "Recording cancelled; removing output directory."), c.line);
  }
}

TEST(RecordingLog, AppendsEveryLevelToTheFileWhateverTheProcessFilter) {
  const auto dir = fresh_folder();
  {
    std::ofstream(dir / kLogFileName) << "old line\n";
  }
  {
    auto log = RecordingLog::open(dir);
    ASSERT_TRUE(log);
    const RecordingLog copy = *log;
    log->debug("CameraRecorder", "first");
    copy.warning("CameraRecorder", "multi\nline");
    log->notice("Recorder", "n");
    log->error("InputRecorder", "e");
  }
  const std::string text = read_text(dir / kLogFileName);
  const std::regex expected(
      "old line\n"
      "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d{4} debug    \\[CameraRecorder\\] first\n"
      "[^ ]+ warning  \\[CameraRecorder\\] multi\nline\n"
      "[^ ]+ notice   \\[Recorder\\] n\n"
      "[^ ]+ error    \\[InputRecorder\\] e\n");
  EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(RecordingLog, LinesOfEightThreadsNeverMix) {
  const auto dir = fresh_folder();
  {
    auto log = RecordingLog::open(dir);
    ASSERT_TRUE(log);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([log = *log, t] {
        const std::string message(200, static_cast<char>('a' + t));
        for (int i = 0; i < 200; ++i) log.notice("Recorder", message);
      });
    }
    for (auto& th : threads) th.join();
  }
  std::istringstream lines(read_text(dir / kLogFileName));
  std::string line;
  int count = 0;
  const std::regex whole("[^ ]+ notice   \\[Recorder\\] ([a-h])\\1{199}");
  while (std::getline(lines, line)) {
    ++count;
    ASSERT_TRUE(std::regex_match(line, whole)) << line;
  }
  EXPECT_EQ(count, 1600);
}

TEST(RecordingLog, OpenFailsOnAFolderThatIsAFile) {
  const auto dir = fresh_folder();
  std::ofstream(dir / "file") << "x";
  EXPECT_FALSE(RecordingLog::open(dir / "file"));
}

TEST(RecordingLog, AFailedWriteReturnsAndTheNextLineIsTried) {
  const auto dir = fresh_folder();
  std::filesystem::create_symlink("/dev/full", dir / kLogFileName);
  auto log = RecordingLog::open(dir);
  ASSERT_TRUE(log);
  log->notice("Recorder", "lost");
  log->notice("Recorder", "lost too");
  SUCCEED();
}

// The lines of a recording log on `disk` with the level, time and component taken off.
std::vector<std::string> messages_of(const testing::LoopDisk& disk) {
  std::istringstream lines(read_text(disk.folder() / kLogFileName));
  std::vector<std::string> messages;
  std::string line;
  while (std::getline(lines, line)) messages.push_back(line.substr(line.find("] ") + 2));
  return messages;
}

// Where the numbered lines 0, 1, ... that follow "before" stop being whole: the first one lost.
std::size_t numbered_until(const std::vector<std::string>& messages) {
  std::size_t at = 1;
  while (at < messages.size() && messages[at] == std::to_string(at - 1)) ++at;
  return at;
}

constexpr int kLines = 5000;  // more than the queue holds

// A recording log on `disk` with "before" written, and the disk frozen after it.
std::optional<RecordingLog> log_on_a_frozen_disk(testing::LoopDisk& disk) {
  auto log = RecordingLog::open(disk.folder());
  if (!log) return std::nullopt;
  log->notice("Recorder", "before");
  log->flush();
  if (!disk.freeze()) return std::nullopt;
  return std::move(*log);
}

// Lines logged while the disk is frozen return at once; once it thaws the file holds them in
// order, those the full queue could not take counted in one line where they were lost.
TEST(RecordingLog, LinesDuringAFrozenDiskReturnAtOnceAndLandInOrderAfterTheThaw) {
  auto disk = testing::LoopDisk::make(fresh_folder(), 32);
  if (!disk) GTEST_SKIP() << disk.error();
  {
    auto log = log_on_a_frozen_disk(*disk);
    ASSERT_TRUE(log);
    std::mutex mutex;
    std::condition_variable cv;
    bool returned = false;
    std::thread logger([&, log = *log] {
      for (int i = 0; i < kLines; ++i) log.notice("Recorder", std::to_string(i));
      std::lock_guard lock(mutex);
      returned = true;
      cv.notify_all();
    });
    {
      // Only detects the fault: a line that waits on the disk returns only after the thaw.
      std::unique_lock lock(mutex);
      EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return returned; }))
          << "logging waited on the frozen disk";
    }
    ASSERT_TRUE(disk->thaw());
    logger.join();
    // A line logged while the queue is still full is dropped like those before it: the next
    // one is logged once the thawed disk has taken the queue.
    log->flush();
    log->notice("Recorder", "after");
  }
  const std::vector<std::string> messages = messages_of(*disk);
  ASSERT_GE(messages.size(), 4u);
  EXPECT_EQ(messages.front(), "before");
  EXPECT_EQ(messages.back(), "after");
  const std::size_t at = numbered_until(messages);
  const int kept = static_cast<int>(at - 1);
  EXPECT_GT(kept, 0);
  ASSERT_LT(at, messages.size());
  EXPECT_EQ(messages[at], std::to_string(kLines - kept) + " log lines dropped while the disk did not take them");
  EXPECT_EQ(at + 2, messages.size());
}

// Lines dropped during a freeze with no line logged after them are still counted: last, when
// the log closes.
TEST(RecordingLog, LinesDroppedAtTheEndAreCountedAsTheLogCloses) {
  auto disk = testing::LoopDisk::make(fresh_folder(), 32);
  if (!disk) GTEST_SKIP() << disk.error();
  {
    auto log = log_on_a_frozen_disk(*disk);
    ASSERT_TRUE(log);
    for (int i = 0; i < kLines; ++i) log->notice("Recorder", std::to_string(i));
    ASSERT_TRUE(disk->thaw());
  }
  const std::vector<std::string> messages = messages_of(*disk);
  const std::size_t at = numbered_until(messages);
  const int kept = static_cast<int>(at - 1);
  EXPECT_GT(kept, 0);
  ASSERT_EQ(at + 1, messages.size()) << "the numbered lines are not followed by one line";
  EXPECT_EQ(messages.back(), std::to_string(kLines - kept) + " log lines dropped while the disk did not take them");
}

}  // namespace
}  // namespace vl_capture
