// The voice list, the stock-voice file table and the preview sentences.
#include "vl_core/known_folders.h"
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <set>

#include "vl_json/text_reader.h"
#include "vl_tts/clone_files.h"
#include "vl_tts/kokoro_files.h"
#include "vl_tts/preview.h"
#include "vl_tts/voices.h"
#include "voice_registry.h"

namespace vl_tts {
namespace {

namespace fs = std::filesystem;

// Reduces voices to their ids, so that one comparison checks both membership and order.
std::vector<std::string> ids(const std::vector<const Voice*>& list) {
  std::vector<std::string> out;
  for (const Voice* v : list) out.push_back(v->id);
  return out;
}

// Listed in the order of the built-in table, because the tests compare whole vectors.
const std::vector<std::string> kCore = {"el_eric", "el_brian", "el_george", "el_daniel",
                                        "el_sarah", "el_matilda", "el_alice", "el_jessica"};

// Needs the built-in catalogue still in place. The registry is shared by the whole process and
// tests further down publish other lists, so within one process this test has to run before them.
TEST(Voices, BuiltInCatalogue) {
  ASSERT_EQ(voices::all().size(), 59u);
  const Voice* eric = voices::find("el_eric");
  ASSERT_NE(eric, nullptr);
  EXPECT_EQ(eric->name, "Eric");
  EXPECT_EQ(eric->style, "smooth, trustworthy");
  EXPECT_FALSE(eric->language);
  EXPECT_EQ(voices::find("EL_ERIC"), nullptr);
  EXPECT_EQ(ids(voices::for_language(std::nullopt)), kCore);
  EXPECT_EQ(ids(voices::for_language("en")), kCore);
  // Language matching is case-sensitive: "EN" is an unknown language here and reaches the same
  // eight voices through the fallback.
  EXPECT_EQ(ids(voices::for_language("EN")), kCore);
  EXPECT_EQ(ids(voices::for_language("")), kCore);
  EXPECT_EQ(ids(voices::for_language("sv")), kCore);
  auto hindi = voices::for_language("hi");
  ASSERT_EQ(hindi.size(), 4u);
  EXPECT_EQ(hindi[0]->style, "calm, confident explainer");
  EXPECT_TRUE(hindi[2]->female);
  EXPECT_EQ(voices::for_language("nl").size(), 3u);
  for (const Voice& v : voices::all()) {
    if (!v.language) continue;
    SCOPED_TRACE(v.id);
    // A tagged voice carries its language code in the id, as `el_hi_arjun` does for "hi". Untagged
    // voices have no code there and are skipped above.
    EXPECT_EQ(v.id.rfind("el_" + *v.language + "_", 0), 0u);
  }
}

// Expects an empty studio slot at the start and leaves it empty for the tests that follow.
TEST(Voices, StudioVoiceSlot) {
  EXPECT_EQ(voices::find("el_my_voice"), nullptr);
  voices::set_elevenlabs_my_voice("Sam");
  const Voice* first = voices::find("el_my_voice");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "Sam");
  EXPECT_EQ(first->style, "your own voice, cloned by ElevenLabs");
  voices::set_elevenlabs_my_voice("Sam");
  EXPECT_EQ(voices::elevenlabs_my_voice(), first);  // same name: the same voice
  voices::set_elevenlabs_my_voice("Alex");
  EXPECT_EQ(voices::elevenlabs_my_voice()->name, "Alex");
  EXPECT_EQ(first->name, "Sam");  // the earlier voice is still readable
  voices::set_elevenlabs_my_voice(std::nullopt);
  EXPECT_EQ(voices::find("el_my_voice"), nullptr);
  // Clearing a slot that is already empty is accepted and changes nothing.
  voices::set_elevenlabs_my_voice(std::nullopt);
  EXPECT_EQ(voices::elevenlabs_my_voice(), nullptr);
}

// The smallest list that `publish_catalog` accepts. Names are the ids without "el_", so `el_eric`
// is called "eric" in lower case, which tells the published voice from the built-in "Eric".
std::vector<Voice> core_voices() {
  std::vector<Voice> out;
  for (const auto& id : kCore) out.push_back({id, id.substr(3), "", std::nullopt, false});
  return out;
}

TEST(Voices, PublishedCatalogueReplacesTheList) {
  const Voice* old_eric = voices::find("el_eric");
  std::vector<Voice> list = core_voices();
  // One missing core voice is enough for a refusal, and the 59 built-in voices must then still be
  // there.
  list.pop_back();
  EXPECT_FALSE(voices::publish_catalog(list));  // no el_jessica
  EXPECT_EQ(voices::all().size(), 59u);

  list = core_voices();
  // The bare prefix is a valid id. Put at the front, it also shows that published voices keep
  // their input order.
  list.insert(list.begin(), Voice{"el_", "Short", "", std::nullopt, false});
  // The next four are dropped: a reserved id, an id shorter than the prefix, another prefix and a
  // repeat of `el_eric`.
  list.push_back({"el_my_voice", "Mine", "", std::nullopt, false});
  list.push_back({"el", "Two", "", std::nullopt, false});
  list.push_back({"xx_other", "Other", "", std::nullopt, false});
  list.push_back({"el_eric", "Second Eric", "", std::nullopt, false});
  list.push_back({"el_en", "English", "", std::string("en"), true});
  list.push_back({"el_blank", "Blank", "", std::string(""), false});
  ASSERT_TRUE(voices::publish_catalog(list));
  std::vector<std::string> all_ids;
  for (const Voice& v : voices::all()) all_ids.push_back(v.id);
  std::vector<std::string> expected = {"el_"};
  expected.insert(expected.end(), kCore.begin(), kCore.end());
  expected.push_back("el_en");
  expected.push_back("el_blank");
  EXPECT_EQ(all_ids, expected);
  // Lower case shows that the voice comes from the new list, and that the first `el_eric` won over
  // "Second Eric".
  EXPECT_EQ(voices::find("el_eric")->name, "eric");
  EXPECT_EQ(old_eric->name, "Eric");  // a pointer from before the replacement stays valid
  EXPECT_FALSE(voices::find("el_blank")->language);
  // "en": the English-tagged voices first, then those without a language
  auto english = ids(voices::for_language("en"));
  // One voice tagged "en" plus ten untagged ones: `el_`, the eight core voices and `el_blank`,
  // whose empty tag was removed.
  ASSERT_EQ(english.size(), 11u);
  EXPECT_EQ(english[0], "el_en");
  EXPECT_EQ(english[1], "el_");
  // Publishing replaces the list and does not merge into it, so built-in voices that are not in
  // the new one are gone.
  EXPECT_EQ(voices::find("el_hi_arjun"), nullptr);
}

TEST(Voices, CatalogueDocument) {
  auto doc = [](const char* text) { return *vl_json::parse(text); };
  // Three shapes are refused outright: a document that is no object, one without "voices", and one
  // where "voices" is no array.
  EXPECT_FALSE(voices::load_catalog(doc("[]")));
  EXPECT_FALSE(voices::load_catalog(doc(R"({"list": []})")));
  EXPECT_FALSE(voices::load_catalog(doc(R"({"voices": {}})")));
  // A number, a name that is not text and an entry without an id are skipped one by one; they do
  // not spoil the rest of the list.
  std::string list = R"({"voices": [1, {"id": "el_x", "name": 5}, {"name": "No id"},)";
  for (const auto& id : kCore) list += R"({"id": ")" + id + R"(", "name": "N", "extra": 1},)";
  list += R"({"id": "el_hi_a", "name": "A", "language": "hi", "style": "calm", "female": true},
             {"id": "el_b", "name": "B", "language": "", "style": 3, "female": "yes"}], "more": 1})";
  ASSERT_TRUE(voices::load_catalog(doc(list.c_str())));
  // Eight core voices plus `el_hi_a` and `el_b`.
  ASSERT_EQ(voices::all().size(), 10u);
  const Voice* a = voices::find("el_hi_a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*a, (Voice{"el_hi_a", "A", "calm", std::string("hi"), true}));
  // The empty language, the numeric style and the text in `female` each fall back to a default,
  // and the voice itself is kept.
  EXPECT_EQ(*voices::find("el_b"), (Voice{"el_b", "B", "", std::nullopt, false}));
  EXPECT_EQ(voices::find("el_x"), nullptr);
}

TEST(KokoroFiles, TableAndLocations) {
  const auto files = kokoro_downloads();
  ASSERT_EQ(files.size(), 9u);
  EXPECT_EQ(files[0].path, "model.onnx");
  EXPECT_NE(files[0].url.find("onnx-community/Kokoro-82M-v1.0-ONNX/resolve/1939ad2a8e416c0acfeecc08a694d14ef25f2231/onnx/model.onnx"),
            std::string::npos);
  EXPECT_EQ(files[1].path, "us_gold.json");
  EXPECT_NE(files[2].url.find("fba1236595f2d2bf21d414ba6e57d25256afada3/misaki/data/us_silver.json"), std::string::npos);
  EXPECT_EQ(files[3].path, "voices/am_fenrir.bin");
  EXPECT_EQ(files[8].path, "voices/af_nicole.bin");
  // The model, two dictionaries and six voice files of 522,240 bytes each: 334,765,658 bytes in
  // total.
  EXPECT_EQ(kokoro_download_bytes(), 325'532'232u + 3'000'469u + 3'099'517u + 6u * 522'240u);

  // The mirror is listed first and the original address second. Mirror names are flat: "kokoro-"
  // plus the path with its slash turned into a dash, so `voices/am_fenrir.bin` becomes
  // `kokoro-voices-am_fenrir.bin`.
  auto gold = mirror_url(files[1]);
  ASSERT_EQ(gold.size(), 2u);
  EXPECT_EQ(gold[0], vl::model_mirror_base() + "/kokoro-us_gold.json");
  EXPECT_EQ(gold[1], files[1].url);
  EXPECT_EQ(mirror_url(files[3])[0], vl::model_mirror_base() + "/kokoro-voices-am_fenrir.bin");
  EXPECT_TRUE(vl::model_mirror_base().ends_with("models-v1"));

  ASSERT_NE(kokoro_voice("am_fenrir"), nullptr);
  EXPECT_EQ(kokoro_voice("am_fenrir")->name, "Fenrir");
  EXPECT_TRUE(kokoro_voice("af_heart")->female);
  EXPECT_EQ(kokoro_voice("AM_FENRIR"), nullptr);
  // A prefix of a real id must not match.
  EXPECT_EQ(kokoro_voice("am_fenri"), nullptr);
  EXPECT_EQ(kokoro_voice("el_eric"), nullptr);
}

// Accepts lower-case digits alone, so a digest written in upper case fails.
bool is_sha256_hex(std::string_view s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A download checks each file against its digest, so an entry without one could never install.
TEST(ModelFiles, EveryEntryOfBothSetsCarriesItsOwnDigest) {
  // One set spans both tables, so a digest copied from one table into the other is caught as well.
  std::set<std::string> digests;
  std::uint64_t clone_bytes = 0;
  const auto kokoro = kokoro_downloads();
  const auto clone = clone::downloads();
  for (const auto* set : {&kokoro, &clone}) {
    for (const ModelFile& f : *set) {
      SCOPED_TRACE(f.path);
      EXPECT_TRUE(is_sha256_hex(f.sha256)) << f.sha256;
      EXPECT_TRUE(digests.insert(f.sha256).second) << "shared digest";
      // Ties the two columns together: a path paired with the address of a different file fails
      // here.
      EXPECT_NE(f.url.find(f.path), std::string::npos) << f.url;
    }
  }
  ASSERT_EQ(clone.size(), 9u);
  EXPECT_EQ(clone[0].path, "tokenizer.json");
  EXPECT_EQ(clone[8].url,
            "https://huggingface.co/ResembleAI/chatterbox-turbo-ONNX/resolve/d21799bd0354adb85e348b8a0442a8405110a2cf/"
            "onnx/conditional_decoder_q4.onnx_data");
  for (const ModelFile& f : clone) clone_bytes += f.size;
  // Changing a file's size in the table without changing the constant fails here.
  EXPECT_EQ(clone_bytes, clone::kDownloadBytes);
  EXPECT_EQ(kokoro[3].sha256, kokoro_voice("am_fenrir")->sha256);
}

TEST(KokoroFiles, InstalledTestAndRemoval) {
  const fs::path models = fs::path(VL_TEST_TMP) / "kokoro-installed";
  // Files left by an earlier run would make the first `kokoro_installed` check true.
  fs::remove_all(models);
  ASSERT_EQ(setenv("VL_WHISPER_MODELS", models.c_str(), 1), 0);
  const fs::path dir = models / "kokoro-v1.0";
  EXPECT_EQ(kokoro_dir(), dir);
  EXPECT_FALSE(kokoro_installed());
  EXPECT_TRUE(remove_kokoro());  // nothing there yet

  fs::create_directories(dir / "voices");
  // One byte per file is enough, so `kokoro_installed` looks at presence and not at sizes or
  // digests.
  for (const auto& f : kokoro_downloads()) std::ofstream(dir / f.path) << "x";  // truncated is fine
  EXPECT_TRUE(kokoro_installed());
  fs::remove(dir / "voices/af_heart.bin");
  fs::create_directory(dir / "voices/af_heart.bin");
  EXPECT_FALSE(kokoro_installed());  // a folder named like the file

  ASSERT_TRUE(remove_kokoro());
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_FALSE(kokoro_installed());
  // Later tests in this process must not be sent to the temporary folder.
  unsetenv("VL_WHISPER_MODELS");
}

TEST(PreviewSentence, ExactTwoLetterCodes) {
  ASSERT_NE(preview_sentence("en"), nullptr);
  EXPECT_EQ(preview_sentence("en")->sentence, "Hi! This is how I sound reading your video's narration.");
  EXPECT_EQ(preview_sentence("zh")->name, "Chinese");
  EXPECT_EQ(preview_sentence("fr")->sentence, "Bonjour ! Voici ma voix quand je lis la narration de votre vidéo.");
  // Compares addresses: repeated calls return the same entry.
  EXPECT_EQ(preview_sentence("en"), preview_sentence("en"));
  // Only exact codes match. There is no fallback to English, no case folding, no trimming and no
  // cutting of a region, so callers must handle null.
  for (const char* code : {"sv", "EN", "e", "", "eng", "en-US", "en "}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(preview_sentence(code), nullptr);
  }
}

}  // namespace
}  // namespace vl_tts
