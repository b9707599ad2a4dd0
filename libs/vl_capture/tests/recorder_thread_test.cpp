#include <gtest/gtest.h>

#include <atomic>
#include <variant>

#include "test_folder.h"
#include "vl_capture/camera_capture_state.h"
#include "vl_capture/command_channel.h"
#include "vl_capture/recorder_thread.h"

namespace vl_capture {
namespace {

// The reply sender travels inside the message, so whoever holds the message also decides when the
// reply channel closes.
struct StartSession {
  int index;
  ReplySender<int> reply;
};
struct Stop {};
using Message = std::variant<StartSession, Stop>;

// A writer thread in miniature: answers StartSession with the index doubled; index 13 is
// dropped without an answer.
std::thread writer(Receiver<Message> rx) {
  return spawn_named("vl-input-writer", [rx = std::move(rx)]() mutable {
    // Each message lives for one pass. An unanswered StartSession is destroyed at the end of it
    // together with its reply sender, which is what wakes the requester with an error.
    while (auto m = rx.recv()) {
      if (std::holds_alternative<Stop>(*m)) return;
      auto& s = std::get<StartSession>(*m);
      if (s.index != 13) s.reply.send(Reply<int>(s.index * 2));
    }
  });
}

Reply<int> start(const Sender<Message>& tx, int index) {
  // The same text serves both failures: a request that was taken but not answered, and one that
  // found no receiver.
  return request<int>(tx, "input writer stopped", [&](ReplySender<int> reply) {
    return Message{StartSession{index, std::move(reply)}};
  });
}

TEST(CommandChannel, RequestGetsTheThreadsReplyOrTheStoppedError) {
  auto [tx, rx] = channel<Message>();
  std::thread t = writer(std::move(rx));
  EXPECT_EQ(*start(tx, 4), 8);
  const auto dropped = start(tx, 13);  // the thread dropped the request: its reply channel closed
  ASSERT_FALSE(dropped);
  EXPECT_EQ(dropped.error().fmt(), "capture: input writer stopped");
  // Stop ends the writer's loop, and the join makes sure it has ended before the next request,
  // which would otherwise race with its exit.
  EXPECT_TRUE(tx.send(Stop{}));
  t.join();
  const auto ended = start(tx, 1);  // nobody receives any more
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error().fmt(), "capture: input writer stopped");
  EXPECT_FALSE(tx.send(Stop{}));  // a second stop fails silently
}

TEST(RecorderThreads, StoppableThreadStopsOnceAndOnRelease) {
  std::atomic<int> passes{0};
  {
    StoppableThread t("vl-cursor-poll", [&](std::stop_token stop) {
      // The body runs before the first check, so passes reaches at least 1 even if the stop
      // arrives before the thread has started.
      do {
        ++passes;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      } while (!stop.stop_requested());
    });
    EXPECT_TRUE(t.running());
    t.stop();
    EXPECT_FALSE(t.running());
    t.stop();  // nothing to wait for
  }
  std::atomic<bool> ended{false};
  {
    StoppableThread t("vl-system-audio", [&](std::stop_token stop) {
      while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ended = true;
    });
  }  // released without a stop: stopped and joined
  EXPECT_TRUE(ended.load());
  // A body that fails ends its thread, not the process.
  StoppableThread failing("vl-mic", [](std::stop_token) { throw std::runtime_error("device lost"); });
  // An exception leaving a plain std::thread body would terminate the process, so getting past
  // this join shows that it was caught.
  failing.stop();
  EXPECT_GT(passes.load(), 0);
  EXPECT_GE(process_time_ms(), 0);
}

TEST(RecorderThreads, AThreadMovedIntoAnotherStopsThatOneFirstAndLeavesItsOwnPlaceEmpty) {
  const auto until_stopped = [](std::atomic<bool>& ended) {
    return [&ended](std::stop_token stop) {
      while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ended = true;
    };
  };
  // Declared before the threads, which hold references to these flags and must be gone first.
  std::atomic<bool> first_ended{false}, second_ended{false};
  StoppableThread t("vl-cursor-poll", until_stopped(first_ended));
  StoppableThread other("vl-system-audio", until_stopped(second_ended));
  t = std::move(other);
  EXPECT_TRUE(first_ended.load());  // stopped and joined before the other's was taken
  EXPECT_FALSE(second_ended.load());
  EXPECT_TRUE(t.running());
  EXPECT_FALSE(other.running());
  other.stop();  // nothing left to stop
  // Moving a thread into itself must change nothing: stopping the target first, as for another
  // thread, would end the very thread being moved.
  StoppableThread& same = t;
  t = std::move(same);
  EXPECT_TRUE(t.running());
  t.stop();
  EXPECT_TRUE(second_ended.load());
}

TEST(CameraCaptureState, LastHolderKillsTheReaderThenJoinsItsThread) {
  const auto dir = testing::fresh_folder();
  auto log = RecordingLog::open(dir);
  ASSERT_TRUE(log);
  // With exec, sleep takes the place of the shell, so the kill reaches the sleeping process itself
  // and not just a parent of it.
  auto p = ffmpeg::spawn_capture_from(vl_platform::Command{"/bin/sh", {"-c", "exec sleep 30", "sh"}}, {}, ".", *log,
                                      "CameraRecorder", true, false);
  ASSERT_TRUE(p);
  auto state = std::make_shared<CameraCaptureState>();
  auto preview = state;
  std::atomic<bool> reader_done{false};
  state->set_process(std::move(*p));
  state->set_reader(std::thread([&] { reader_done = true; }));
  const auto start = std::chrono::steady_clock::now();
  // preview still shares the state here, so this reset releases nothing.
  state.reset();
  preview.reset();  // the last holder
  EXPECT_TRUE(reader_done.load());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // a wait for it: 30 s
  // Neither slot held: nothing to do.
  CameraCaptureState empty;
  empty.release();
}

}  // namespace
}  // namespace vl_capture

namespace vl_capture {
namespace {

TEST(RecorderThreads, LongNamesStayWholeForTheThreadAndCutForTheSystem) {
  std::string whole, system(32, '\0');
  std::thread t = spawn_named("vl-audio-MicrophoneRecorder", [&] {
    whole = thread_name();
    pthread_getname_np(pthread_self(), system.data(), system.size());
  });
  t.join();
  EXPECT_EQ(whole, "vl-audio-MicrophoneRecorder");
  // Linux keeps 16 bytes for a thread name including the closing null, which leaves these 15
  // characters.
  EXPECT_EQ(std::string(system.c_str()), "vl-audio-Microp");
}

}  // namespace
}  // namespace vl_capture
