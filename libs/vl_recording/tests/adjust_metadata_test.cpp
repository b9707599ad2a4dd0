/*
 * Checks adjust_metadata by parsing JSON text, applying a change in length and an optional new
 * sound file, and comparing the compact print. Comparing text pins key order and the form of
 * numbers as well as the values.
 */
#include "vl_recording/metadata/adjust_metadata.h"

#include <gtest/gtest.h>

#include "vl_json/print.h"
#include "vl_json/text_reader.h"

namespace vl_recording::import {
namespace {

std::string adjusted(std::string_view metadata, double delta, std::optional<std::string> added = std::nullopt) {
  vl_json::Value v = vl_json::parse(metadata).value();
  adjust_metadata(v, delta, added);
  return vl_json::print_compact(v);
}

// With a delta of 250 the first top-level session goes from 1000 to 1250.0 and its ends from 3000
// to 3250.0 and 2000 to 2250.0, while its starts stay integers. Each recorder's first session
// moves too, 1000.5 to 1250.5. The second sessions, the top-level durationMs, the recorder without
// sessions and the bare 3 stay as they are.
TEST(ImportArgs, AdjustMetadataShiftsOnlyTheFirstSessionsEndsAndSortsKeys) {
  EXPECT_EQ(adjusted(R"({"sessions":[{"unixEndMs":3000,"durationMs":1000,"processTimeEndMs":2000,"unixStartMs":1,)"
                     R"("processTimeStartMs":5},{"durationMs":7}],"durationMs":9,)"
                     R"("recorders":[{"type":"display","sessions":[{"durationMs":1000.5},{"durationMs":1}]},)"
                     R"({"sessions":[]},{"type":"cursor"},3]})",
                     250),
            R"({"durationMs":9,"recorders":[{"sessions":[{"durationMs":1250.5},{"durationMs":1}],"type":"display"},)"
            R"({"sessions":[]},{"type":"cursor"},3],"sessions":[{"durationMs":1250.0,"processTimeEndMs":2250.0,)"
            R"("processTimeStartMs":5,"unixEndMs":3250.0,"unixStartMs":1},{"durationMs":7}]})");
  // No change in length still writes each end as a float, and whole floats elsewhere stay floats.
  EXPECT_EQ(adjusted(R"({"sessions":[{"durationMs":1234,"b":2.0,"a":1}]})", 0),
            R"({"sessions":[{"a":1,"b":2.0,"durationMs":1234.0}]})");
  // A sum that is not finite is written as null; keys that are not numbers stay.
  EXPECT_EQ(adjusted(R"({"sessions":[{"durationMs":1e308,"unixEndMs":"x"}]})", 1e308),
            R"({"sessions":[{"durationMs":null,"unixEndMs":"x"}]})");
}

// The id comes from the file name. A channel number is used when there is one, even after a
// repeated "channel-", so "channel-channel-4-x.m4a" gives channel 4. Otherwise the whole file name
// takes the number's place, as with "mic.m4a".
TEST(ImportArgs, AdjustMetadataAddsAMicrophoneForANewSoundFile) {
  const struct {
    const char* metadata;
    const char* file;
    // In the first case the new session's duration is 15.0, the first session's 10 plus the delta
    // of 5. The other cases have no session to take a length from, so durationMs is left out.
    const char* entry;
  } cases[] = {
      {R"({"recorders":[],"sessions":[{"durationMs":10}]})", "channel-2-microphone-0.m4a",
       R"({"configuration":{"deviceId":"imported"},"id":"channel-2-microphone","sessions":[{"durationMs":15.0,)"
       R"("outputFilename":"channel-2-microphone-0.m4a"}],"type":"microphone"})"},
      {R"({"recorders":[]})", "mic.m4a",
       R"({"configuration":{"deviceId":"imported"},"id":"channel-mic.m4a-microphone","sessions":[{"outputFilename":)"
       R"("mic.m4a"}],"type":"microphone"})"},
      {R"({"recorders":[]})", "channel-channel-4-x.m4a",
       R"({"configuration":{"deviceId":"imported"},"id":"channel-4-microphone","sessions":[{"outputFilename":)"
       R"("channel-channel-4-x.m4a"}],"type":"microphone"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string out = adjusted(c.metadata, 5, std::string(c.file));
    // The brackets on both sides of the entry also prove that it is the only recorder in the list.
    EXPECT_NE(out.find(std::string("\"recorders\":[") + c.entry + "]"), std::string::npos) << out;
  }
  // Without a recorders array there is nowhere to add it.
  EXPECT_EQ(adjusted(R"({"sessions":[]})", 5, "mic.m4a"), R"({"sessions":[]})");
}

}  // namespace
}  // namespace vl_recording::import
