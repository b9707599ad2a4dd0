// The speech-to-text run's progress callback on the transcription job's channel.
#include "app/transcribe_progress.h"

#include <gtest/gtest.h>

namespace vorelle::transcribe {
namespace {

TEST(TranscribeProgress, ClampsAndSendsOneMessagePerCall) {
  auto [tx, rx] = vl::channel<TranscribeMsg>();
  const ProgressCallback cb{jobs::share_sender(std::move(tx)), 2, 5};
  for (const int p : {-5, 150, 37}) report_progress(cb, p);
  std::vector<TranscribeMsg> got;
  while (auto m = rx.try_recv()) got.push_back(*m);
  EXPECT_EQ(got, (std::vector<TranscribeMsg>{Transcribing{0, 2, 5}, Transcribing{100, 2, 5}, Transcribing{37, 2, 5}}));
}

TEST(TranscribeProgress, AGoneReceiverIsSilent) {
  auto [tx, rx] = vl::channel<TranscribeMsg>();
  const ProgressCallback cb{jobs::share_sender(std::move(tx)), 0, 1};
  { auto gone = std::move(rx); }
  report_progress(cb, 10);  // dropped, no error
  report_progress(ProgressCallback{cb}, 20);
  SUCCEED();
}

TEST(TranscribeProgress, TheConsumingFormReleasesTheSender) {
  auto [tx, rx] = vl::channel<TranscribeMsg>();
  ProgressCallback cb{jobs::share_sender(std::move(tx)), 1, 1};
  report_progress(std::move(cb), 100);
  EXPECT_FALSE(cb.sender);  // NOLINT(bugprone-use-after-move): the form empties it
  EXPECT_EQ(rx.recv(), (std::optional<TranscribeMsg>{Transcribing{100, 1, 1}}));
  EXPECT_EQ(rx.recv(), std::nullopt);  // the last sender went with the callback
}

}  // namespace
}  // namespace vorelle::transcribe
