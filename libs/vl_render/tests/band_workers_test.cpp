// Pieces of a job shared among a few threads while the caller goes on with its own work.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "band_workers.h"

namespace vl_render {
namespace {

TEST(BandWorkers, EveryPieceRunsOnceAndFinishWaitsForAll) {
  for (const std::size_t helpers : {0u, 1u, 5u}) {
    BandWorkers workers(helpers);
    for (const std::size_t pieces : {0u, 1u, 7u, 100u}) {
      std::vector<std::atomic<int>> runs(pieces);
      workers.start(pieces, [&](std::size_t i) {
        if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));  // uneven pieces
        ++runs[i];
      });
      workers.finish();
      for (std::size_t i = 0; i < pieces; ++i) {
        ASSERT_EQ(runs[i].load(), 1) << helpers << " helpers, piece " << i << " of " << pieces;
      }
    }
    workers.finish();  // none under way: returns
  }
}

TEST(BandWorkers, AJobUnderWayIsFinishedBeforeTheNextAndOnDestruction) {
  std::atomic<int> first{0}, second{0};
  {
    BandWorkers workers(2);
    workers.start(20, [&](std::size_t) {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      ++first;
    });
    workers.start(10, [&](std::size_t) {
      EXPECT_EQ(first.load(), 20);  // the whole first job, before any of the second
      ++second;
    });
  }
  EXPECT_EQ(first.load(), 20);
  EXPECT_EQ(second.load(), 10);
}

}  // namespace
}  // namespace vl_render
