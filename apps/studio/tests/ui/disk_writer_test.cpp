// The program's one disk writer: writes in the order they came, a later write of a file in the
// place of one that has not begun, a failure's text with its handle, and a quit without the
// writes still waiting. A write is held on a gate the test opens, never on a time.
#include "ui/disk_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <atomic>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace vorelle::ui {
namespace {

using namespace std::chrono_literals;

// A write that waits until the test opens it, as a frozen disk holds one.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false, open = false;
  DiskWriter::Write write(std::vector<std::string>& log, std::string name) {
    return [this, &log, name]() -> std::optional<std::string> {
      std::unique_lock lock(mutex);
      entered = true;
      changed.notify_all();
      changed.wait(lock, [&] { return open; });
      log.push_back(name);
      return std::nullopt;
    };
  }
  void wait_entered() {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 120s, [&] { return entered; })) << "the held write never began";
  }
  void let_go() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

DiskWriter::Write logging(std::vector<std::string>& log, std::string name, std::optional<std::string> error = {}) {
  return [&log, name, error] {
    log.push_back(name);
    return error;
  };
}

TEST(DiskWriter, ALaterWriteOfAFileTakesThePlaceOfOneNotBegunAndTheOrderStays) {
  DiskWriter writer;
  std::vector<std::string> log;  // written by the writer's thread only while the test waits
  Gate gate;
  const auto held = writer.submit("a", gate.write(log, "a1"));
  gate.wait_entered();
  EXPECT_EQ(held.phase(), DiskWriter::Phase::Writing);
  const auto a2 = writer.submit("a", logging(log, "a2"));
  const auto b = writer.submit("b", logging(log, "b"));
  const auto a3 = writer.submit("a", logging(log, "a3"));
  EXPECT_EQ(a2.phase(), DiskWriter::Phase::Replaced);
  EXPECT_FALSE(a2.ended());
  EXPECT_FALSE(writer.idle());
  gate.let_go();
  ASSERT_TRUE(writer.wait_idle(120s));
  // The write begun ends; a2 never runs, a3 in its place, before b.
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "a3", "b"}));
  for (const auto* h : {&held, &a2, &b, &a3}) {
    EXPECT_TRUE(h->ended());
    EXPECT_FALSE(h->error());
  }
  EXPECT_EQ(a3.phase(), DiskWriter::Phase::Written);
}

TEST(DiskWriter, AFailureIsToldByItsHandleAndByTheOneItGaveWayTo) {
  DiskWriter writer;
  std::vector<std::string> log;
  Gate gate;
  const auto held = writer.submit("x", gate.write(log, "x1"));
  gate.wait_entered();
  const auto replaced = writer.submit("p", logging(log, "p1"));
  const auto failing = writer.submit("p", logging(log, "p2", "I/O error at p"));
  gate.let_go();
  ASSERT_TRUE(writer.wait_idle(120s));
  EXPECT_EQ(failing.phase(), DiskWriter::Phase::Failed);
  EXPECT_EQ(failing.error(), "I/O error at p");
  EXPECT_TRUE(replaced.ended());
  EXPECT_EQ(replaced.error(), "I/O error at p");
  EXPECT_FALSE(held.error());
}

TEST(DiskWriter, AQuitWithoutTheWritesDropsTheWaitingOnesAndNoLongerWaits) {
  DiskWriter writer;
  std::vector<std::string> log;
  Gate gate;
  const auto held = writer.submit("a", gate.write(log, "a1"));
  gate.wait_entered();
  const auto waiting = writer.submit("b", logging(log, "b"));
  writer.abandon();
  EXPECT_EQ(waiting.phase(), DiskWriter::Phase::Failed);
  writer.finish();  // returns at once, the held write still held
  EXPECT_EQ(held.phase(), DiskWriter::Phase::Writing);
  EXPECT_EQ(writer.submit("c", logging(log, "c")).phase(), DiskWriter::Phase::Failed);
  gate.let_go();
  ASSERT_TRUE(writer.wait_idle(120s));
  EXPECT_EQ(held.phase(), DiskWriter::Phase::Written);
  EXPECT_EQ(log, (std::vector<std::string>{"a1"}));
}

// The program's end tells once what it still waits for when the disk holds it, and nothing when
// the writes end in time.
TEST(DiskWriter, TheEndTellsWhatItStillWaitsFor) {
  DiskWriter writer;
  std::vector<std::string> log;
  std::vector<std::vector<std::string>> told;
  const auto tell = [&](const std::vector<std::string>& files) { told.push_back(files); };
  (void)writer.submit("quick", logging(log, "quick"));
  writer.finish(120s, tell);
  EXPECT_TRUE(told.empty()) << "told a wait that never was";

  Gate gate;
  (void)writer.submit("/p/Demo.vorelle", gate.write(log, "project"));
  gate.wait_entered();
  (void)writer.submit("prefs.json", logging(log, "prefs"));
  std::atomic<bool> told_once{false};
  std::thread thaw([&] {
    // The disk lets go only once the end has told its wait.
    while (!told_once) std::this_thread::sleep_for(1ms);
    gate.let_go();
  });
  writer.finish(1ms, [&](const std::vector<std::string>& files) {
    tell(files);
    told_once = true;
  });
  thaw.join();
  EXPECT_TRUE(writer.idle());
  EXPECT_EQ(told, (std::vector<std::vector<std::string>>{{"/p/Demo.vorelle", "prefs.json"}}));
  EXPECT_EQ(log, (std::vector<std::string>{"quick", "project", "prefs"}));
}

}  // namespace
}  // namespace vorelle::ui
