// The once-a-frame poll of a worker's channel: what it takes, when the job is over, and what a
// one-answer job gives when its worker ends without a word.
#include "app/jobs/job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorelle::jobs {
namespace {

TEST(JobPoll, TakesWaitingMessagesUntilTheLastAndForgetsTheJob) {
  auto [tx, rx] = vl::Channel<int>::make();
  Job<int> job(std::move(rx));
  std::vector<int> taken;
  const auto take = [&](int& m) {
    taken.push_back(m);
    return m == 0;  // 0 is the job's last message
  };

  Polled p = poll(job, take);  // nothing sent yet
  EXPECT_FALSE(p.any || p.ended());
  EXPECT_TRUE(job);

  tx.send(3);
  tx.send(0);
  tx.send(9);  // after the last: never taken
  p = poll(job, take);
  EXPECT_TRUE(p.any && p.last && !p.closed);
  EXPECT_EQ(taken, (std::vector<int>{3, 0}));
  EXPECT_FALSE(job);
  EXPECT_FALSE(poll(job, take).any);  // a job that is over takes nothing
}

TEST(JobPoll, AWorkerGoneWithoutItsLastMessageEndsTheJob) {
  auto [tx, rx] = vl::Channel<int>::make();
  Job<int> job(std::move(rx));
  tx.send(1);
  { auto gone = std::move(tx); }
  int seen = 0;
  const Polled p = poll(job, [&](int& m) {
    seen = m;
    return false;
  });
  EXPECT_EQ(seen, 1);  // what came before the close is still taken
  EXPECT_TRUE(p.any && p.closed && !p.last);
  EXPECT_FALSE(job);
}

TEST(JobPoll, AOneAnswerJobGivesItsAnswerOrTheEndedValue) {
  struct Case {
    const char* name;
    bool answer;
    bool close;
    std::optional<std::string> expected;
    bool running_after;
  };
  const Case cases[] = {
      {"still working", false, false, std::nullopt, true},
      {"answered", true, false, "done", false},
      {"answered, then gone", true, true, "done", false},
      {"gone without a word", false, true, "ended", false},
  };
  for (const Case& c : cases) {
    auto [tx, rx] = vl::Channel<std::string>::make();
    Job<std::string> job(std::move(rx));
    if (c.answer) tx.send("done");
    if (c.close) auto gone = std::move(tx);
    EXPECT_EQ(answer(job, std::string("ended")), c.expected) << c.name;
    EXPECT_EQ(job.has_value(), c.running_after) << c.name;
  }
  // A receiver the caller keeps (not a `Job`) answers the same way.
  auto [tx, rx] = vl::Channel<std::string>::make();
  EXPECT_EQ(answer(rx, std::string("ended")), std::nullopt);
  { auto gone = std::move(tx); }
  EXPECT_EQ(answer(rx, std::string("ended")), "ended");
}

}  // namespace
}  // namespace vorelle::jobs
