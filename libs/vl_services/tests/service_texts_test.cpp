/*
 * Compares voice ids and service messages with strings written out in full, so a change of wording
 * shows up here. The functions need no files or models; the id test alone changes the process's
 * time zone, and it puts the old one back before it goes on.
 */
#include "vl_services/service_texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

namespace vl_services {
namespace {

TEST(ServiceTexts, VoiceIdIsUtcWhateverTheZone) {
  using namespace std::chrono;
  // 2024-03-09 23:59:58.007 UTC, which is already the 10th in Tokyo.
  const system_clock::time_point at = sys_days{year{2024} / 3 / 9} + 23h + 59min + 58s + 7ms;
  const char* tz = std::getenv("TZ");
  const std::string saved = tz ? tz : "";
  for (const char* zone : {"UTC0", "JST-9", "PST8PDT"}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    // The digits are 2024 03 09, 23 59 58 and 007: seventeen in all, with the milliseconds padded
    // to three.
    EXPECT_EQ(my_voice::voice_id_at(at), "my_voice:20240309235958007") << zone;
  }
  if (tz) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
  // The extra 500 microseconds are cut off, not rounded up to 008.
  EXPECT_EQ(my_voice::voice_id_at(at + 500us), my_voice::voice_id_at(at));  // one millisecond, one id
  EXPECT_TRUE(std::regex_match(my_voice::new_voice_id(), std::regex("my_voice:[0-9]{17}")));
}

TEST(ServiceTexts, VoiceSaveMessageJoinsTheCauses) {
  EXPECT_EQ(my_voice::save_failed_message("disk full"), "Could not save your voice: disk full");
  // What failed comes first, then the causes in the order given, joined by a colon and a space.
  const std::string causes[] = {"writing reference.wav", "No space left on device"};
  EXPECT_EQ(my_voice::save_failed_message("saving", causes),
            "Could not save your voice: saving: writing reference.wav: No space left on device");
}

TEST(ServiceTexts, FixedTexts) {
  EXPECT_EQ(no_speech_models_dir_error(), "no folder for speech models");
  EXPECT_EQ(config::aspect_ratio_error("wide").message,
            "aspect ratio must be \"auto\" or width / height as a number, not \"wide\"");
}

}  // namespace
}  // namespace vl_services
