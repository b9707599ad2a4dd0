/*
 * Checks the spelling of recorder ids and file names, and that channel_of gets the channel number
 * back from either.
 */
#include "vl_recording/file_names.h"

#include <gtest/gtest.h>

namespace vl_recording {
namespace {

TEST(FileNames, SpelledAndParsedBack) {
  EXPECT_EQ(recorder_id(kDisplayChannel, "display"), "channel-1-display");
  EXPECT_EQ(session_file_name(recorder_id(4, "camera"), 2, "m3u8"), "channel-4-camera-2.m3u8");
  EXPECT_EQ(session_file_name(3, "systemAudio", 0, "m4a"), "channel-3-systemAudio-0.m4a");
  EXPECT_EQ(input_file_names(5), (std::array<std::string, 3>{"keystrokes-5.json", "mouseclicks-5.json", "mousemoves-5.json"}));
  // The largest 64-bit value is included because it would not survive a signed or floating-point
  // step on the way.
  for (std::uint64_t channel : {std::uint64_t{0}, std::uint64_t{12}, UINT64_MAX}) {
    SCOPED_TRACE(channel);
    EXPECT_EQ(channel_of(recorder_id(channel, "microphone")), channel);
    EXPECT_EQ(channel_of(session_file_name(channel, "camera", 7, "m3u8")), channel);
  }
}

}  // namespace
}  // namespace vl_recording
