/*
 * Pins the exact status text for each kind of progress message, including the one shown before the
 * first message arrives.
 */
#include "vl_transcribe/transcribe_job.h"

#include <gtest/gtest.h>

namespace vl_transcribe {
namespace {

TEST(TranscriptionStatus, Table) {
  // Percentages round to nearest (2 of 3 is 67), and so do megabytes of 1,000,000 bytes:
  // 147,951,465 gives 148, 400,000 gives 0. The part index starts at 0 and is shown plus one, only
  // when there is more than one part.
  const std::pair<std::optional<TranscribeProgress>, const char*> cases[] = {
      {std::nullopt, "Preparing…"},
      {Downloading{0, 200}, "Downloading the speech model… 0%"},
      {Downloading{50, 200}, "Downloading the speech model… 25%"},
      {Downloading{1, 3}, "Downloading the speech model… 33%"},
      {Downloading{2, 3}, "Downloading the speech model… 67%"},
      {Downloading{7, 0}, "Downloading the speech model… 700%"},  // a total of 0 counts as 1
      {Downloading{147'951'465, std::nullopt}, "Downloading the speech model… 148 MB"},
      {Downloading{400'000, std::nullopt}, "Downloading the speech model… 0 MB"},
      {Transcribing{0, 0, 0}, "Transcribing… 0%"},
      {Transcribing{42, 0, 1}, "Transcribing… 42%"},
      {Transcribing{7, 0, 2}, "Transcribing part 1 of 2… 7%"},
      {Transcribing{100, 2, 3}, "Transcribing part 3 of 3… 100%"},
  };
  for (const auto& [msg, text] : cases) EXPECT_EQ(transcription_status_text(msg), text);
}

}  // namespace
}  // namespace vl_transcribe
