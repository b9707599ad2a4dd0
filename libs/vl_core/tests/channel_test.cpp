#include "vl_core/channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vl {
namespace {

using namespace std::chrono_literals;

TEST(Channel, ReceiverEndsWhenEverySenderIsGone) {
  auto [tx, rx] = channel<int>();
  {
    Sender<int> copy = tx;
    copy.send(1);
  }
  tx.send(2);
  tx = Sender<int>();
  EXPECT_EQ(rx.recv(), 1);
  EXPECT_EQ(rx.recv(), 2);
  EXPECT_EQ(rx.recv(), std::nullopt);
}

TEST(Channel, TryReceiveTellsAnOpenChannelFromAClosedOne) {
  auto [tx, rx] = channel<int>();
  ChannelEmpty why = ChannelEmpty::No;
  EXPECT_EQ(rx.try_recv(&why), std::nullopt);
  EXPECT_EQ(why, ChannelEmpty::Open);
  tx.send(7);
  tx = Sender<int>();
  EXPECT_EQ(rx.try_recv(&why), 7);  // what was sent is still read after the last sender left
  EXPECT_EQ(why, ChannelEmpty::No);
  EXPECT_EQ(rx.try_recv(&why), std::nullopt);
  EXPECT_EQ(why, ChannelEmpty::Closed);
}

TEST(Channel, TimedReceiveTellsATimeOutFromAClosedChannel) {
  auto [tx, rx] = channel<int>();
  bool closed = true;
  EXPECT_FALSE(rx.recv_until(std::chrono::steady_clock::now() + 20ms, closed));
  EXPECT_FALSE(closed);
  tx.send(4);
  EXPECT_EQ(rx.recv_until(std::chrono::steady_clock::now(), closed), 4);
  tx = Sender<int>();
  EXPECT_FALSE(rx.recv_until(std::chrono::steady_clock::now() + 5s, closed));
  EXPECT_TRUE(closed);
}

TEST(Channel, SendFailsOnceTheReceiverIsClosedOrGone) {
  auto [tx, rx] = channel<int>();
  EXPECT_TRUE(tx.send(1));
  rx.close();
  EXPECT_FALSE(tx.send(2));
  EXPECT_EQ(rx.try_recv(), std::nullopt);  // closing dropped what was queued
  auto [tx2, rx2] = channel<int>();
  { auto gone = std::move(rx2); }
  EXPECT_FALSE(tx2.send(3));
  EXPECT_FALSE(Sender<int>().send(4));
}

TEST(Channel, ManySendersAllArrive) {
  auto [tx, rx] = channel<int>(4);  // small: senders wait for room
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([tx = tx, t] {
      for (int i = 0; i < 100; ++i) ASSERT_TRUE(tx.send(t * 100 + i));
    });
  tx = Sender<int>();
  std::vector<bool> seen(400, false);
  int count = 0;
  while (auto v = rx.recv()) {
    EXPECT_FALSE(seen[static_cast<std::size_t>(*v)]);
    seen[static_cast<std::size_t>(*v)] = true;
    ++count;
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(count, 400);
}

TEST(Channel, FullChannelWaitsForRoomOrAStop) {
  auto [tx, rx] = channel<int>(1);
  ASSERT_TRUE(tx.send(1));
  std::stop_source stop;
  std::thread blocked([&, tx = tx] { EXPECT_FALSE(tx.send(2, stop.get_token())); });
  std::this_thread::sleep_for(20ms);
  stop.request_stop();
  blocked.join();
  std::thread waits([&, tx = tx] { EXPECT_TRUE(tx.send(3)); });
  EXPECT_EQ(rx.recv(), 1);  // makes room for 3
  waits.join();
  EXPECT_EQ(rx.recv(), 3);
  ASSERT_TRUE(tx.send(4));
  std::thread refused([tx = tx] { EXPECT_FALSE(tx.send(5)); });
  std::this_thread::sleep_for(20ms);
  rx.close();  // wakes the sender waiting for room (or refuses it if it comes later)
  refused.join();
}

TEST(Channel, StopEndsAWaitingReceive) {
  auto [tx, rx] = channel<int>();
  std::jthread receiver([&r = rx](std::stop_token st) { EXPECT_EQ(r.recv(st), std::nullopt); });
  std::this_thread::sleep_for(20ms);
  receiver.request_stop();
  receiver.join();
  EXPECT_TRUE(tx.send(1));
}

// The wake follows every message, so that a receiver asleep in a loop of its own learns of each,
// and the last sender's going, so that it learns the job has ended without a word too.
TEST(Channel, AWakingChannelWakesForEveryMessageAndForItsEnd) {
  std::atomic<int> wakes = 0;
  auto [tx, rx] = waking_channel<int>([&] { ++wakes; });
  std::thread worker([tx = std::move(tx)] {
    for (int i = 0; i < 3; ++i) tx.send(i);
  });
  worker.join();
  EXPECT_EQ(wakes, 4);  // three messages and the sender's going
  ChannelEmpty why = ChannelEmpty::No;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rx.try_recv(), i);
  EXPECT_EQ(rx.try_recv(&why), std::nullopt);
  EXPECT_EQ(why, ChannelEmpty::Closed);
  // A copy going while another sender is left ends nothing.
  auto [tx2, rx2] = waking_channel<int>([&] { ++wakes; });
  { Sender<int> copy = tx2; }
  EXPECT_EQ(wakes, 4);
}

}  // namespace
}  // namespace vl
