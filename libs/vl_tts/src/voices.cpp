/*
 * Holds the current voice catalogue and one optional studio voice, and answers lookups by id or
 * language. Both sit behind pointers in one process-wide `Registry`: a writer first stores the new
 * list or voice in an owning container, then swaps the pointer under that cell's lock. Readers
 * hold the lock just long enough to fetch the pointer and read the const data without it.
 */
#include "vl_tts/voices.h"
#include "voice_registry.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

namespace vl_tts::voices {
namespace {

// `publish_catalog` refuses a list in which one of these ids is missing.
constexpr std::array<std::string_view, 8> kCoreVoices = {
    "el_eric", "el_brian", "el_george", "el_daniel", "el_sarah", "el_matilda", "el_alice", "el_jessica"};

// Plain pointers to literals let the table be `constexpr`; the `Registry` constructor copies them
// into owning `Voice` strings.
struct Row {
  const char* id;
  const char* name;
  bool female;
  const char* style;
  const char* language;  // nullptr: English
};

// Row order is visible to callers, since `all` and `for_language` keep it. A null language puts a
// voice in the group that `for_language` falls back to.
constexpr Row kBuiltIn[] = {
    {"el_eric", "Eric", false, "smooth, trustworthy", nullptr},
    {"el_brian", "Brian", false, "deep, resonant narrator", nullptr},
    {"el_george", "George", false, "warm British storyteller", nullptr},
    {"el_daniel", "Daniel", false, "steady British broadcaster", nullptr},
    {"el_sarah", "Sarah", true, "mature, confident", nullptr},
    {"el_matilda", "Matilda", true, "knowledgeable, professional", nullptr},
    {"el_alice", "Alice", true, "clear British educator", nullptr},
    {"el_jessica", "Jessica", true, "playful, bright", nullptr},
    {"el_hi_arjun", "Arjun", false, "calm, confident explainer", "hi"},
    {"el_hi_rohan", "Rohan", false, "energetic, clear narrator", "hi"},
    {"el_hi_ananya", "Ananya", true, "calm, natural", "hi"},
    {"el_hi_priya", "Priya", true, "soft, smooth professional", "hi"},
    {"el_es_mateo", "Mateo", false, "serious Latin American narrator", "es"},
    {"el_es_javier", "Javier", false, "clear, professional Castilian", "es"},
    {"el_es_lucia", "Lucía", true, "calm, neutral Latin American", "es"},
    {"el_es_sofia", "Sofía", true, "soft, educational", "es"},
    {"el_fr_louis", "Louis", false, "Parisian narrator", "fr"},
    {"el_fr_antoine", "Antoine", false, "warm educational voice-over", "fr"},
    {"el_fr_camille", "Camille", true, "young Parisian narrator", "fr"},
    {"el_fr_claire", "Claire", true, "fluid content creator", "fr"},
    {"el_de_lukas", "Lukas", false, "clear, neutral narrator", "de"},
    {"el_de_felix", "Felix", false, "calm, casual", "de"},
    {"el_de_hanna", "Hanna", true, "clear, engaging", "de"},
    {"el_de_lena", "Lena", true, "calm, confident", "de"},
    {"el_it_marco", "Marco", false, "warm, polished narrator", "it"},
    {"el_it_luca", "Luca", false, "energetic documentary voice", "it"},
    {"el_it_giulia", "Giulia", true, "bright, natural", "it"},
    {"el_it_chiara", "Chiara", true, "warm, versatile narrator", "it"},
    {"el_pt_thiago", "Thiago", false, "clear Brazilian narrator", "pt"},
    {"el_pt_rafael", "Rafael", false, "calm, confident Brazilian", "pt"},
    {"el_pt_beatriz", "Beatriz", true, "warm, neutral Brazilian", "pt"},
    {"el_pt_larissa", "Larissa", true, "smooth, engaging Brazilian", "pt"},
    {"el_nl_daan", "Daan", false, "friendly e-learning narrator", "nl"},
    {"el_nl_bram", "Bram", false, "calm, trustworthy", "nl"},
    {"el_nl_lotte", "Lotte", true, "energetic Flemish", "nl"},
    {"el_pl_piotr", "Piotr", false, "clear, optimistic narrator", "pl"},
    {"el_pl_marek", "Marek", false, "neutral, youthful narrator", "pl"},
    {"el_pl_zofia", "Zofia", true, "clear, welcoming narrator", "pl"},
    {"el_pl_agnieszka", "Agnieszka", true, "warm, lively", "pl"},
    {"el_tr_emre", "Emre", false, "calm, explanatory", "tr"},
    {"el_tr_burak", "Burak", false, "steady, confident", "tr"},
    {"el_tr_elif", "Elif", true, "dynamic, friendly narrator", "tr"},
    {"el_tr_zeynep", "Zeynep", true, "soft, friendly narrator", "tr"},
    {"el_ar_omar", "Omar", false, "calm Modern Standard", "ar"},
    {"el_ar_khalid", "Khalid", false, "calm Saudi narrator", "ar"},
    {"el_ar_layla", "Layla", true, "smooth Modern Standard", "ar"},
    {"el_ar_noor", "Noor", true, "calm, soft Modern Standard", "ar"},
    {"el_ja_yuki", "Yuki", true, "professional explainer", "ja"},
    {"el_ja_hiroshi", "Hiroshi", false, "clear, measured narrator", "ja"},
    {"el_ja_takeshi", "Takeshi", false, "calm narrator", "ja"},
    {"el_ja_aiko", "Aiko", true, "calm, neutral narration", "ja"},
    {"el_ko_minjun", "Minjun", false, "clear corporate narrator", "ko"},
    {"el_ko_jihoon", "Jihoon", false, "educational videos", "ko"},
    {"el_ko_seoyeon", "Seoyeon", true, "warm, clear", "ko"},
    {"el_ko_jiwoo", "Jiwoo", true, "calm, clear narrator", "ko"},
    {"el_zh_wei", "Wei", false, "modern Mandarin narration", "zh"},
    {"el_zh_jun", "Jun", false, "warm, trustworthy Mandarin", "zh"},
    {"el_zh_mei", "Mei", true, "clear Taiwanese Mandarin", "zh"},
    {"el_zh_lin", "Lin", true, "clear, calm storyteller", "zh"},
};

using VoiceList = std::vector<Voice>;

// Published lists and studio voices are kept until the process ends, so that pointers handed
// out before a replacement stay valid. Each cell has its own lock; none is held while calling out.
struct Registry {
  // Guards the `catalogue` pointer, not the list behind it, which is const once published.
  std::shared_mutex catalogue_lock;
  // Set in the constructor and later replaced by non-null lists, so `current` dereferences it
  // without a check.
  const VoiceList* catalogue = nullptr;
  std::shared_mutex studio_lock;
  // Null while no studio voice is set.
  const Voice* studio = nullptr;
  // Guards both vectors below. Growing them moves the `unique_ptr`s but not the objects they own,
  // so raw pointers returned by `keep` survive a reallocation.
  std::mutex keep_lock;
  std::vector<std::unique_ptr<const VoiceList>> kept_lists;
  std::vector<std::unique_ptr<const Voice>> kept_voices;

  Registry() {
    auto list = std::make_unique<VoiceList>();
    for (const Row& r : kBuiltIn)
      list->push_back({r.id, r.name, r.style, r.language ? std::optional<std::string>(r.language) : std::nullopt, r.female});
    // Needs no `catalogue_lock`: other threads cannot reach the object until the static in
    // `registry` is initialised.
    catalogue = keep(std::move(list));
  }

  const VoiceList* keep(std::unique_ptr<const VoiceList> list) {
    std::lock_guard lock(keep_lock);
    kept_lists.push_back(std::move(list));
    return kept_lists.back().get();
  }
  const Voice* keep(std::unique_ptr<const Voice> voice) {
    std::lock_guard lock(keep_lock);
    kept_voices.push_back(std::move(voice));
    return kept_voices.back().get();
  }
};

// The local static is initialised once, on first use, even if several threads arrive together.
Registry& registry() {
  static Registry* r = new Registry();  // never destroyed: handed-out pointers outlive exit order
  return *r;
}

// The reference outlives the lock because the list is const and never freed. Two calls may see two
// different lists, so code that loops twice must keep one reference, as `for_language` does.
const VoiceList& current() {
  Registry& r = registry();
  std::shared_lock lock(r.catalogue_lock);
  return *r.catalogue;
}

}  // namespace

// Exact, case-sensitive match in the catalogue first, then in the studio slot. `publish_catalog`
// drops `kStudioVoiceId`, so a published voice cannot hide the studio one. Null means that neither
// has the id.
const Voice* find(std::string_view id) {
  for (const Voice& v : current())
    if (v.id == id) return &v;
  const Voice* studio = elevenlabs_my_voice();
  return studio && studio->id == id ? studio : nullptr;
}

std::vector<const Voice*> for_language(const std::optional<std::string>& language) {
  // No language counts as English. An empty string does not: it matches no tag and ends with the
  // untagged voices alone.
  const std::string key = language.value_or("en");
  const VoiceList& list = current();
  std::vector<const Voice*> out;
  for (const Voice& v : list)
    if (v.language && *v.language == key) out.push_back(&v);
  // A match in another language is the whole answer: "hi" gives the four Hindi rows of the
  // built-in list. "sv" matches nothing there and falls through to the untagged voices, while "en"
  // gets its tagged voices followed by the untagged ones.
  if (!out.empty() && key != "en") return out;
  for (const Voice& v : list)
    if (!v.language) out.push_back(&v);
  return out;
}

// The span shows the list current at the time of the call; a later publish neither invalidates nor
// updates it.
std::span<const Voice> all() { return current(); }

const Voice* elevenlabs_my_voice() {
  Registry& r = registry();
  std::shared_lock lock(r.studio_lock);
  return r.studio;
}

void set_elevenlabs_my_voice(const std::optional<std::string>& name) {
  const Voice* now = elevenlabs_my_voice();
  // An unchanged name keeps the same `Voice` pointer and avoids storing one more copy for the life
  // of the process.
  if (now && name && now->name == *name) return;
  if (!now && !name) return;
  const Voice* next = nullptr;
  if (name) {
    // A new object is made instead of renaming the old one, because callers may be reading the old
    // one without a lock.
    next = registry().keep(std::make_unique<const Voice>(
        Voice{std::string(kStudioVoiceId), *name, "your own voice, cloned by ElevenLabs", std::nullopt, false}));
  }
  Registry& r = registry();
  std::unique_lock lock(r.studio_lock);
  r.studio = next;
}

// Filters into a new list and swaps it in as the last step, so a refused list leaves the current
// catalogue untouched.
bool publish_catalog(std::vector<Voice> voices) {
  auto list = std::make_unique<VoiceList>();
  std::unordered_set<std::string> seen;
  for (Voice& v : voices) {
    // The bare prefix "el_" passes, while "el" is too short.
    if (v.id.size() < 3 || v.id.compare(0, 3, "el_") != 0) continue;
    if (v.id == kStudioVoiceId) continue;
    // The first of two equal ids wins. `seen` keeps its own copy of the id, so the core check
    // below does not depend on `voices`, whose elements are moved from.
    if (!seen.insert(v.id).second) continue;
    // `for_language` looks for a missing language, so an empty tag would keep the voice out of the
    // fallback group.
    if (v.language && v.language->empty()) v.language.reset();
    list->push_back(std::move(v));
  }
  for (std::string_view core : kCoreVoices)
    if (!seen.count(std::string(core))) return false;
  // The list stays in memory until the process ends, and spare capacity would stay with it.
  list->shrink_to_fit();
  const VoiceList* published = registry().keep(std::move(list));
  Registry& r = registry();
  std::unique_lock lock(r.catalogue_lock);
  r.catalogue = published;
  return true;
}

}  // namespace vl_tts::voices
