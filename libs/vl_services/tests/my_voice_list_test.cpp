// The listing of the user's recorded voices skips every folder entry that holds no voice.
#include "vl_services/my_voice.h"

#include "voice_folders.h"

#include <gtest/gtest.h>

namespace vl_services::my_voice {
namespace {

namespace fs = std::filesystem;
using MyVoiceList = vl_services::testing::VoiceFolders;

TEST_F(MyVoiceList, EntriesWithoutAVoiceAreSkipped) {
  const fs::path root = *voices_root();
  // Whatever the listing's order, these stand around the one voice that loads.
  fs::create_directories(voice_folder("noreference"));
  write(voice_folder("noreference") / "voice.json", R"({"name":"Ghost"})");
  fs::create_directories(voice_folder("referencefolder") / "reference.wav");
  const fs::path good = add_voice("good", R"({"name":"Anna","createdAt":"2025-01-02T00:00:00Z"})");
  fs::create_directories(voice_folder("linked"));
  fs::create_symlink(good / "reference.wav", voice_folder("linked") / "reference.wav");
  for (const char* odd : {"not-plain", "\xff\xfe"}) {
    fs::create_directories(root / odd);
    ASSERT_TRUE(vl_tts::write_wav(std::vector<float>(10, 0.f), root / odd / "reference.wav"));
  }
  write(root / "stray.txt", "not a voice");

  const std::vector<MyVoice> voices = list_voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].id, "my_voice:good");
  EXPECT_EQ(voices[0].name, "Anna");
}

}  // namespace
}  // namespace vl_services::my_voice
