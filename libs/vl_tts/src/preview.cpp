/*
 * Keeps a fixed table of preview sentences, one for each language, and serves it either by
 * language code or as a whole in table order. Both ways hand out the constant rows themselves
 * rather than copies, so the results stay valid for the whole run.
 */
#include "vl_tts/preview.h"

namespace vl_tts {
namespace {

constexpr LanguagePreview kPreviews[] = {
    {"en", "English", "Hi! This is how I sound reading your video's narration."},
    {"es", "Spanish", "¡Hola! Así sueno al leer la narración de tu vídeo."},
    {"fr", "French", "Bonjour ! Voici ma voix quand je lis la narration de votre vidéo."},
    {"de", "German", "Hallo! So klinge ich, wenn ich den Sprechertext deines Videos lese."},
    {"it", "Italian", "Ciao! Ecco come suono quando leggo la narrazione del tuo video."},
    {"pt", "Portuguese", "Olá! É assim que eu soo lendo a narração do seu vídeo."},
    {"nl", "Dutch", "Hallo! Zo klink ik als ik de voice-over van je video voorlees."},
    {"pl", "Polish", "Cześć! Tak brzmię, czytając narrację do Twojego filmu."},
    {"tr", "Turkish", "Merhaba! Videonuzun anlatımını okurken sesim böyle duyuluyor."},
    {"ar", "Arabic", "مرحبًا! هكذا يبدو صوتي عندما أقرأ التعليق الصوتي لمقطع الفيديو الخاص بك."},
    {"hi", "Hindi", "नमस्ते! आपके वीडियो का नैरेशन पढ़ते हुए मेरी आवाज़ ऐसी लगती है।"},
    {"ja", "Japanese", "こんにちは！あなたの動画のナレーションを読むと、こんな声になります。"},
    {"ko", "Korean", "안녕하세요! 영상 내레이션을 읽으면 이런 목소리가 나요."},
    {"zh", "Chinese", "你好！这就是我朗读你视频旁白时的声音。"},
};

}  // namespace

// Matching is exact and case-sensitive: "en" finds the English row, while "EN", "en-US" and
// unlisted codes give null, which the caller has to check before reading a row.
const LanguagePreview* preview_sentence(std::string_view code) {
  if (code.size() != 2) return nullptr;
  for (const LanguagePreview& row : kPreviews)
    if (row.code == code) return &row;
  return nullptr;
}

std::span<const LanguagePreview> preview_languages() { return kPreviews; }

}  // namespace vl_tts
