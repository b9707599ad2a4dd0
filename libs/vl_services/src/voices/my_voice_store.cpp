/*
 * Keeps the user's voices on disk, one folder for each, and the record of the studio voice made
 * from one of them. An id is turned into a folder by a strict name check that loading, saving and
 * deleting all pass through. Loading needs the reference recording but fills in defaults for a
 * missing or damaged description. Renaming or deleting a voice also carries over to the studio
 * voice, but only when its record says it was made from that voice.
 */
#include "vl_services/my_voice.h"

#include "file_text.h"
#include "studio_voice_calls.h"
#include "vl_core/ascii.h"
#include "vl_core/file_checks.h"
#include "vl_core/known_folders.h"
#include "vl_core/replace_file.h"
#include "vl_core/unicode.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"
#include "vl_media/audio/read_audio.h"
#include "vl_services/voice_previews.h"
#include "vl_tts/voices.h"
#include "vl_tts/wav.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace vl_services::my_voice {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kIdPrefix = "my_voice:";

// ASCII letters and digits only, which rules out "", "..", separators and "-". The "-new" and
// "-old" folders that make_voice uses are therefore never taken for voices.
bool plain_folder_name(std::string_view n) {
  return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

std::optional<vl_json::Value> read_json(const fs::path& p) {
  auto text = file_text(p);
  if (!text) return std::nullopt;
  auto value = vl_json::parse(*text);
  if (!value) return std::nullopt;
  return std::move(*value);
}

// Each field is taken by itself: one that is missing or has the wrong type leaves the default in
// `v` and does not spoil the others. A blank name counts as missing.
void read_description(MyVoice& v, const vl_json::Value& doc) {
  if (!doc.is_object()) return;
  if (const vl_json::Value* name = doc.find("name"); name && name->is_string() && !vl::unicode::trim(name->as_string()).empty())
    v.name = name->as_string();
  if (const vl_json::Value* seconds = doc.find("seconds"); seconds && seconds->is_number()) v.seconds = seconds->as_double();
  if (const vl_json::Value* created = doc.find("createdAt"); created && created->is_string())
    v.created_at = created->as_string();
}

std::string io_text(const std::error_code& ec) { return ec.message(); }

}  // namespace

std::optional<fs::path> voices_root() {
  auto data = vl::app_data_dir();
  if (!data) return std::nullopt;
  return *data / "my-voice-local";
}

// "my_voice:abc" becomes the folder "abc" under voices_root. Nothing is looked up on disk, so a
// path does not mean that the voice exists.
std::optional<fs::path> voice_dir(std::string_view id) {
  if (!id.starts_with(kIdPrefix)) return std::nullopt;
  const std::string_view n = id.substr(kIdPrefix.size());
  if (!plain_folder_name(n)) return std::nullopt;
  auto root = voices_root();
  if (!root) return std::nullopt;
  return *root / std::string(n);
}

std::optional<MyVoice> MyVoice::load(std::string_view id) {
  auto dir = voice_dir(id);
  // reference.wav is what makes a folder a voice; without voice.json it still loads, with the
  // default name, no creation time and 0 seconds.
  if (!dir || !vl::is_plain_file(*dir / "reference.wav")) return std::nullopt;
  MyVoice v{std::string(id), std::string(kDefaultName), "", 0};
  if (auto doc = read_json(*dir / "voice.json")) read_description(v, *doc);
  return v;
}

vl::Result<void, std::string> MyVoice::save() const {
  auto dir = voice_dir(id);
  if (!dir) return vl::Err(std::string("no folder for your voice"));
  return save_in(*dir);
}

// Takes the folder as an argument so that make_voice can write the description into the one it is
// still building.
vl::Result<void, std::string> MyVoice::save_in(const fs::path& dir) const {
  vl_json::Object o;
  o.insert("name", name);
  // JSON has no NaN or infinity, so such a length is written as null, which read_description
  // skips, leaving 0.
  o.insert("seconds", std::isfinite(seconds) ? vl_json::Value(seconds) : vl_json::Value(nullptr));
  o.insert("createdAt", created_at);
  if (std::error_code ec = vl::replace_file(dir / "voice.json", vl_json::print_compact(vl_json::Value(std::move(o)))))
    return vl::Err("Could not save your voice: " + io_text(ec));
  return {};
}

// Counts Unicode scalars, not bytes, so a character of several bytes is never cut in half.
std::string truncate_name(std::string_view name) {
  return std::string(vl::unicode::take_scalars(name, kMaxNameLength));
}

std::string default_name(std::string_view typed) {
  const std::string_view trimmed = vl::unicode::trim(typed);
  if (trimmed.empty()) return std::string(kDefaultName);
  return truncate_name(trimmed);
}

// Moves `listing` on past the voice it returns, so calling it again continues from there; nullopt
// means the end. Entries that do not load as voices are skipped.
std::optional<MyVoice> next_voice(fs::directory_iterator& listing) {
  while (listing != fs::directory_iterator()) {
    // The name is copied before the increment, which changes the entry that the iterator refers
    // to.
    const std::string name = vl::unicode::to_valid_utf8(listing->path().filename().string());
    std::error_code ec;
    listing.increment(ec);  // an entry that cannot be read ends the listing here, without throwing
    if (ec) listing = fs::directory_iterator();
    if (auto v = MyVoice::load(std::string(kIdPrefix) + name)) return v;
  }
  return std::nullopt;
}

std::vector<MyVoice> list_voices() {
  std::vector<MyVoice> voices;
  auto root = voices_root();
  if (!root) return voices;
  std::error_code ec;
  fs::directory_iterator listing(*root, ec);
  if (ec) return voices;
  while (auto v = next_voice(listing)) voices.push_back(std::move(*v));
  // Oldest first, compared as text. A voice without a creation time has an empty string and so
  // comes before the dated ones.
  std::stable_sort(voices.begin(), voices.end(),
                   [](const MyVoice& a, const MyVoice& b) { return a.created_at < b.created_at; });
  return voices;
}

std::optional<MyVoice> find(std::string_view id) {
  // This special id stands for the first voice in list_voices' order, so which voice it means can
  // change when one is deleted.
  if (id == kOldestVoiceId) {
    auto voices = list_voices();
    if (voices.empty()) return std::nullopt;
    return std::move(voices.front());
  }
  return MyVoice::load(id);
}

std::string voice_name(std::string_view id) {
  auto v = find(id);
  return v ? v->name : std::string(kDefaultName);
}

vl::Result<void, std::string> rename_voice(std::string_view id, std::string_view typed_name) {
  auto voice = MyVoice::load(id);
  // A voice that is not there counts as renamed, so the caller gets no error.
  if (!voice) return {};
  voice->name = default_name(typed_name);
  // The voice's own file is saved first; if that fails, the studio voice keeps its old name too
  // and the two stay alike.
  if (auto saved = voice->save(); !saved) return saved;
  if (auto studio = StudioVoice::load(); studio && studio->from == id) {
    StudioVoice::save(id, voice->name);
    vl_tts::voices::set_elevenlabs_my_voice(voice->name);
    rename_studio_voice_in_background(voice->name);
  }
  return {};
}

vl::Result<void, std::string> delete_voice(std::string_view id) {
  auto dir = voice_dir(id);
  if (!dir) return {};
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone is still found and
  // removed. A folder that is already gone counts as deleted.
  if (!fs::exists(fs::symlink_status(*dir, ec)) || ec) return {};
  narration::remove_previews(id);
  if (auto studio = StudioVoice::load(); studio && studio->from == id) delete_studio_voice_in_background();
  fs::remove_all(*dir, ec);
  if (ec) return vl::Err("Could not delete your voice: " + io_text(ec));
  return {};
}

vl::Result<std::vector<float>, std::string> reference_samples(std::string_view id) {
  auto voice = find(id);
  if (!voice) return vl::Err(std::string("You have not made your voice yet. Make it under Narration → My voice."));
  // Uses the id of the voice that was found, because `id` may be kOldestVoiceId and not name a
  // folder itself.
  auto dir = voice_dir(voice->id);
  if (!dir) return vl::Err(std::string("no folder for your voice"));
  auto audio = vl_media::audio::read_audio(*dir / "reference.wav", vl_tts::kSpeechSampleRate, 1, std::nullopt);
  if (!audio) return vl::Err("Could not read your voice: " + audio.error().text());
  return *audio->samples;
}

std::optional<fs::path> StudioVoice::path() {
  auto root = voices_root();
  if (!root) return std::nullopt;
  // Lies beside the voice folders; the "-" and "." in its name keep next_voice from loading it as
  // a voice.
  return *root / "my-voice-studio.json";
}

std::optional<StudioVoice> StudioVoice::load() {
  auto p = path();
  if (!p) return std::nullopt;
  auto doc = read_json(*p);
  if (!doc || !doc->is_object()) return std::nullopt;
  const vl_json::Value* from = doc->find("from");
  // Without "from" the record cannot be tied to a voice and is treated as absent; a missing name
  // just becomes empty.
  if (!from || !from->is_string()) return std::nullopt;
  StudioVoice s{std::string(from->as_string()), ""};
  if (const vl_json::Value* name = doc->find("name"); name && name->is_string()) s.name = name->as_string();
  return s;
}

// Nothing is reported when the record cannot be written, so callers cannot tell whether it was
// kept.
void StudioVoice::save(std::string_view from, std::string_view name) {
  auto p = path();
  if (!p) return;
  std::error_code ec;
  fs::create_directories(p->parent_path(), ec);
  vl_json::Object o;
  o.insert("from", std::string(from));
  o.insert("name", std::string(name));
  (void)vl::replace_file(*p, vl_json::print_compact(vl_json::Value(std::move(o))));
}

// Goes by the ending alone and does not open the file: "Take.WAV" passes as "wav", and a name
// without an ending does not.
bool is_audio_file(const fs::path& path) {
  static constexpr std::array<std::string_view, 9> kAudio = {"wav", "mp3", "m4a", "aac", "ogg",
                                                             "aif", "caf", "flac", "aiff"};
  std::string ext = path.extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  ext = vl::unicode::to_lower(ext);
  return std::find(kAudio.begin(), kAudio.end(), ext) != kAudio.end();
}

}  // namespace vl_services::my_voice
