/*
 * Checks how recorded voices are kept on disk: one folder per voice, holding the reference
 * recording and a `voice.json` description. The tests put folders under the fixture's root and
 * then call the functions that find, list, save, rename and delete voices, comparing results with
 * the files left behind. An id of the form `my_voice:<folder>` names one voice, while the bare
 * `my_voice` stands for the oldest one when looking up or reading. Preview files live in a
 * separate cache folder and are tied to a voice by their names alone.
 */
#include "vl_services/my_voice.h"

#include "vl_services/voice_previews.h"
#include "voice_folders.h"

#include <gtest/gtest.h>

namespace vl_services::my_voice {
namespace {

namespace fs = std::filesystem;
using MyVoiceStore = vl_services::testing::VoiceFolders;

TEST_F(MyVoiceStore, OnlyPlainLettersAndDigitsNameAFolder) {
  const fs::path root = *voices_root();
  EXPECT_EQ(root, root_ / "data" / "vorelle" / "Vorelle" / "data" / "my-voice-local");
  // The part after the colon becomes a folder name, so it must be non-empty and made of ASCII
  // letters and digits. That rules out separators and `..`, which would lead to a path other than
  // a direct child of the root.
  for (const char* id : {"my_voice", "my_voice:", "my_voice:ab-1", "other:1", "my_voice:a/b", "my_voice:..", "my_voice:é"})
    EXPECT_FALSE(voice_dir(id)) << id;
  EXPECT_EQ(voice_dir("my_voice:Ab12"), root / "Ab12");
}

TEST_F(MyVoiceStore, NamesAreTrimmedCutToFortyCharactersAndNeverBlank) {
  EXPECT_EQ(default_name(""), "My voice");
  // The ideographic space U+3000 counts as blank, not just the ASCII ones.
  EXPECT_EQ(default_name(" \t\u3000 "), "My voice");
  EXPECT_EQ(default_name("  Anna  "), "Anna");
  EXPECT_EQ(default_name(std::string(50, 'x')), std::string(40, 'x'));
  std::string wide;
  // Each of these characters takes four bytes in UTF-8, so the limit has to count characters: 41
  // of them are 164 bytes and are cut to 160, never in the middle of one.
  for (int i = 0; i < 41; ++i) wide += "\U0001F600";
  EXPECT_EQ(default_name(wide), wide.substr(0, 40 * 4));
  EXPECT_EQ(truncate_name(std::string(40, 'y')), std::string(40, 'y'));
}

// Five of the folders hold a usable voice. `noreference` has no recording, `ab-1` is not a plain
// name, and the studio file is not a folder, so none of these is listed.
TEST_F(MyVoiceStore, ListsVoicesOldestFirstAndReadsBrokenDescriptionsWithDefaults) {
  add_voice("late", R"({"name":"Late","seconds":12,"createdAt":"2025-01-02T00:00:00Z"})");
  add_voice("early", R"({"name":"  Early  ","seconds":3.5,"createdAt":"2024-12-31T00:00:00Z"})");
  add_voice("broken", R"({"name":"Broken"} trailing)");
  // Fields of the wrong type fall back one by one: a string for the seconds gives 0 and a number
  // for the creation time gives an empty string. In `broken`, by contrast, the text after the
  // object spoils the whole description, and its valid name is lost too.
  add_voice("blank", R"({"name":"   ","seconds":"7","createdAt":5})");
  add_voice("bare", "");
  fs::create_directories(voice_folder("noreference"));
  write(voice_folder("noreference") / "voice.json", R"({"name":"Ghost"})");
  fs::create_directories(*voices_root() / "ab-1");
  ASSERT_TRUE(vl_tts::write_wav(std::vector<float>(10, 0.f), *voices_root() / "ab-1" / "reference.wav"));
  write(*voices_root() / "my-voice-studio.json", R"({"from":"my_voice:late","name":"Studio"})");

  const std::vector<MyVoice> voices = list_voices();
  ASSERT_EQ(voices.size(), 5u);
  // The three without a creation time come first, in the folder's order.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(voices[i].name, "My voice") << voices[i].id;
    EXPECT_EQ(voices[i].seconds, 0) << voices[i].id;
    EXPECT_EQ(voices[i].created_at, "") << voices[i].id;
  }
  EXPECT_EQ(voices[3].id, "my_voice:early");
  // Loading keeps the spaces around a name that is not blank; trimming happens on renaming.
  EXPECT_EQ(voices[3].name, "  Early  ");
  EXPECT_EQ(voices[3].seconds, 3.5);
  EXPECT_EQ(voices[4].id, "my_voice:late");
  EXPECT_EQ(voices[4].seconds, 12.0);
}

TEST_F(MyVoiceStore, TheBareIdIsTheOldestVoice) {
  EXPECT_FALSE(find("my_voice"));
  EXPECT_EQ(voice_name("my_voice"), "My voice");
  // The newer voice is added first, so the order of creation on disk does not decide which one the
  // bare id finds.
  add_voice("b", R"({"name":"New","createdAt":"2025-01-02T03:04:05.678Z"})");
  add_voice("a", R"({"name":"Old","createdAt":"2024-12-31T03:04:05.678Z"})");
  ASSERT_TRUE(find("my_voice"));
  EXPECT_EQ(find("my_voice")->id, "my_voice:a");
  EXPECT_EQ(voice_name("my_voice"), "Old");
  EXPECT_EQ(voice_name("my_voice:b"), "New");
  // An id whose voice is gone still gets a displayable name.
  EXPECT_EQ(voice_name("my_voice:gone"), "My voice");
}

TEST_F(MyVoiceStore, SavesOneCompactObjectInKeyOrder) {
  const fs::path dir = add_voice("1", "");
  // The members are initialised in the order id, name, creation time, seconds, which differs from
  // the key order in the file.
  MyVoice v{"my_voice:1", "Anna", "2025-01-02T03:04:05.678Z", 9.5};
  ASSERT_TRUE(v.save());
  EXPECT_EQ(read(dir / "voice.json"), R"({"name":"Anna","seconds":9.5,"createdAt":"2025-01-02T03:04:05.678Z"})");
  // JSON has no infinity, so the length is written as null, and loading turns that null into 0.
  v.seconds = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(v.save());
  EXPECT_EQ(read(dir / "voice.json"), R"({"name":"Anna","seconds":null,"createdAt":"2025-01-02T03:04:05.678Z"})");
  EXPECT_EQ(MyVoice::load("my_voice:1")->seconds, 0);
  // The bare id has no folder of its own, so saving under it fails instead of writing into the
  // oldest voice's folder.
  MyVoice bare{"my_voice", "x", "", 0};
  ASSERT_FALSE(bare.save());
  EXPECT_EQ(bare.save().error(), "no folder for your voice");
}

TEST_F(MyVoiceStore, RenamingAndDeletingAMissingVoiceChangeNothing) {
  const fs::path dir = add_voice("1", R"({"name":"Anna"})");
  EXPECT_TRUE(rename_voice("my_voice:2", "Bob"));
  EXPECT_TRUE(delete_voice("my_voice:2"));
  // Unlike a lookup, deleting or renaming does not resolve the bare id to the oldest voice. The
  // call succeeds and voice 1 keeps its description byte for byte.
  EXPECT_TRUE(delete_voice("my_voice"));
  EXPECT_TRUE(rename_voice("my_voice", "Bob"));
  EXPECT_EQ(read(dir / "voice.json"), R"({"name":"Anna"})");

  ASSERT_TRUE(rename_voice("my_voice:1", "   "));
  EXPECT_EQ(MyVoice::load("my_voice:1")->name, "My voice");
  ASSERT_TRUE(rename_voice("my_voice:1", "  Carla "));
  EXPECT_EQ(MyVoice::load("my_voice:1")->name, "Carla");
}

TEST_F(MyVoiceStore, DeletingRemovesTheFolderAndOnlyThatVoicesPreviews) {
  // The ids 1 and 10 are chosen because one is a prefix of the other: matching previews must
  // include the hyphen after the id, or deleting voice 1 would take the preview of voice 10 with
  // it.
  add_voice("1", "");
  add_voice("10", "");
  const fs::path previews = *narration::previews_dir();
  EXPECT_EQ(previews, root_ / "cache" / "vorelle" / "Vorelle" / "cache" / "voice-previews");
  const float samples[] = {1.5f, -1.5f, 0.5f, std::numeric_limits<float>::quiet_NaN()};
  // A false result means that saving succeeded.
  ASSERT_FALSE(narration::save_preview(previews / "my_voice_1-x.pcm", samples));
  ASSERT_FALSE(narration::save_preview(previews / "my_voice_10-x.pcm", samples));
  // Samples are stored as 16-bit little-endian integers scaled by 32767. 1.5 is clamped to 32767
  // (ff 7f), -1.5 to -32767 (01 80), 0.5 gives 16383.5 and is cut to 16383 (ff 3f), and NaN
  // becomes 0. The length 8 is given because the expected bytes contain zeros.
  EXPECT_EQ(read(previews / "my_voice_1-x.pcm"), std::string("\xff\x7f\x01\x80\xff\x3f\x00\x00", 8));

  ASSERT_TRUE(delete_voice("my_voice:1"));
  EXPECT_FALSE(fs::exists(voice_folder("1")));
  EXPECT_FALSE(fs::exists(previews / "my_voice_1-x.pcm"));
  EXPECT_TRUE(fs::exists(previews / "my_voice_10-x.pcm"));
  EXPECT_TRUE(fs::exists(voice_folder("10")));
}

TEST_F(MyVoiceStore, PreviewNamesCarryTheCreationStamp) {
  // The colon of the id becomes an underscore and the stamp loses its punctuation. A voice with
  // another creation time therefore gets another file, even under the same id.
  EXPECT_EQ(narration::preview_path("my_voice:1", "2025-01-02T03:04:05.678Z")->filename(),
            "my_voice_1-20250102T030405678Z.pcm");
}

TEST_F(MyVoiceStore, ReferenceSpeechIsReadAsMonoSamples) {
  EXPECT_EQ(reference_samples("my_voice").error(),
            "You have not made your voice yet. Make it under Narration → My voice.");
  add_voice("1", "", 4800);
  auto samples = reference_samples("my_voice");
  ASSERT_TRUE(samples) << samples.error();
  ASSERT_EQ(samples->size(), 4800u);
  // The tolerance leaves room for the rounding of the samples in the wave file.
  EXPECT_NEAR((*samples)[100], 0.25f, 1e-3);
  write(voice_folder("1") / "reference.wav", "not a wave");
  auto broken = reference_samples("my_voice:1");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with("Could not read your voice: ")) << broken.error();
}

TEST_F(MyVoiceStore, AudioFilesAreKnownByTheirExtension) {
  // The extension is compared without regard to case, and only the last one counts, so `a.wav.txt`
  // is refused. A name that is nothing but `.wav` has no extension.
  for (const char* p : {"a.wav", "b.MP3", "c.flac", "/x/y.aiff"}) EXPECT_TRUE(is_audio_file(p)) << p;
  for (const char* p : {"a.mp4", "wav", ".wav", "a.", "a.wav.txt"}) EXPECT_FALSE(is_audio_file(p)) << p;
}

}  // namespace
}  // namespace vl_services::my_voice
