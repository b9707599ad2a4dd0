/*
 * Gathers what an agent may choose from for a project into one JSON object: wallpapers, music,
 * voices, cursor sets, camera looks, presets and what was recorded. agent_options loads the music
 * library once and passes it to both music lists, so they agree on the favourites. The other lists
 * come from the inputs, the voice catalogues and the project's "assets" folder. Two filters,
 * usable_favourites and narration_language, narrow stored data before it is offered. A single
 * value that is absent is written as an empty Value, so its key is still there.
 */
#include "vl_services/host/agent_options.h"

#include "vl_core/ascii.h"
#include "vl_core/path_text.h"
#include "vl_core/unicode.h"
#include "vl_services/music/credit.h"
#include "vl_services/music/jamendo.h"
#include "vl_services/my_voice.h"
#include "vl_session/assets/track_names.h"
#include "vl_tts/kokoro_files.h"
#include "vl_tts/voices.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

namespace vl_services::host {

namespace {

namespace fs = std::filesystem;
using vl_json::Array;
using vl_json::Object;
using vl_json::Value;

// One selectable cursor set: id is the value to choose it by, label the name shown for it.
struct CursorSet {
  std::string_view id;
  std::string_view label;
};

constexpr std::array<CursorSet, 6> kCursorSets{{{"macos-tahoe", "Regular"},
                                                {"macos", "Classic"},
                                                {"light", "Light"},
                                                {"pixel", "Pixel"},
                                                {"dot", "Dot"},
                                                {"touch", "Hand"}}};

// Built-in voices the agent is not offered: the local stock voices are chosen by the panel, and
// these backend voices duplicate them or are kept for the product's own use.
constexpr std::array<std::string_view, 15> kHiddenVoices{
    "am_fenrir", "am_michael", "am_puck",   "af_heart", "af_bella",    "af_nicole",  "el_eric",  "el_brian",
    "el_george", "el_daniel",  "el_sarah", "el_matilda", "el_alice", "el_jessica", "my_voice"};

Value music_entries(const HostInputs& inputs, const music::Library& library) {
  Array out;
  for (const auto& name : inputs.background_audio) {
    // Favourites store a bundled track under the "library:" prefix plus its track id, so the same
    // id has to be rebuilt from the file name before comparing.
    const std::string id = "library:" + vl_session::assets::track_id_of_file(name);
    const bool favourite = std::any_of(library.favorites.begin(), library.favorites.end(),
                                       [&](const music::Track& t) { return t.id == id; });
    out.emplace_back(Object{{"track", name},
                            {"label", vl_session::assets::track_title_of_file(name)},
                            {"favorite", favourite}});
  }
  return out;
}

Value favourite_entries(const music::Library& library) {
  Array out;
  for (const auto& track : usable_favourites(library)) out.push_back(track_entry(track));
  return out;
}

Value my_voices() {
  Array out;
  for (const auto& voice : my_voice::list_voices()) out.emplace_back(Object{{"voice", voice.id}, {"name", voice.name}});
  return out;
}

Value cloud_voices() {
  Array out;
  for (const auto& voice : vl_tts::voices::all()) {
    // Hidden voices are matched by exact id, so a new catalogue voice is offered until its id is
    // added to that list.
    if (std::find(kHiddenVoices.begin(), kHiddenVoices.end(), voice.id) != kHiddenVoices.end()) continue;
    out.emplace_back(Object{{"voice", voice.id},
                            {"name", voice.name},
                            {"female", voice.female},
                            {"style", voice.style},
                            {"language", voice.language ? Value(*voice.language) : Value()}});
  }
  // Last, so that the catalogue's order stays what the panel shows.
  if (const vl_tts::Voice* studio = vl_tts::voices::elevenlabs_my_voice())
    out.emplace_back(Object{{"voice", std::string(vl_tts::voices::kStudioVoiceId)},
                            {"name", studio->name + " (studio quality)"},
                            {"style", studio->style},
                            {"studio", true}});
  return out;
}

std::string voice_display_name(const std::string& id) {
  // The user's own voices are recognised by the oldest voice's id, either alone or followed by ":"
  // and more. The colon is required, so an id that merely begins with the same letters goes on to
  // the catalogues.
  if (id == my_voice::kOldestVoiceId || id.starts_with(std::string(my_voice::kOldestVoiceId) + ":"))
    return my_voice::voice_name(id);
  if (const auto* local = vl_tts::kokoro_voice(id)) return std::string(local->name);
  if (const auto* voice = vl_tts::voices::find(id)) return voice->name;
  // An id that no catalogue knows is shown as it is, so a stored voice that has since disappeared
  // still has a name.
  return id;
}

Value narration_voice(const std::optional<std::string>& stored) {
  if (!stored) return {};
  return Object{{"voice", *stored}, {"name", voice_display_name(*stored)}};
}

bool ends_with_cube(std::string_view name) {
  // Guards the subtraction below, which would wrap round for a name shorter than the suffix.
  if (name.size() < 5) return false;
  // Compared in lower case, so "Film.CUBE" is accepted too.
  return vl::ascii_lower(name.substr(name.size() - 5)) == ".cube";
}

Value camera_looks(const HostInputs& inputs) {
  Array out;
  for (const auto& lut : inputs.luts) out.emplace_back(lut);
  std::error_code ec;
  // With an error code in place of exceptions, a missing or unreadable "assets" folder only skips
  // the loop, and the looks from the inputs remain.
  fs::directory_iterator listing(inputs.project_folder / "assets", ec);
  // A failed step sets ec and ends the listing with the names found so far. Directory order is
  // unspecified, so these names come in no fixed order.
  for (; !ec && listing != fs::directory_iterator(); listing.increment(ec)) {
    const std::string name = vl::path_text(listing->path().filename());
    if (ends_with_cube(name)) out.emplace_back(name);
  }
  return out;
}

Value texts(const std::vector<std::string>& items) {
  Array out;
  for (const auto& item : items) out.emplace_back(item);
  return out;
}

}  // namespace

std::vector<music::Track> usable_favourites(const music::Library& library) {
  std::vector<music::Track> out;
  for (const auto& track : library.favorites) {
    // Bundled tracks are already in the "music" list with a favourite flag, so they are not
    // offered a second time.
    if (track.kind == music::TrackKind::Library) continue;
    const bool own_unlicensed = track.kind == music::TrackKind::Own && !track.license_url;
    // The user's own track passes without a licence link. Every other track, including an own one
    // that has a link, passes only if the licence reads exactly as "by"; a result such as "by-nc"
    // keeps it out.
    if (own_unlicensed || music::parse_cc_licence(track.license_url) == std::optional<std::string>("by"))
      out.push_back(track);
  }
  return out;
}

Value track_entry(const music::Track& track) {
  music::Credit credit;
  // Only the licence link is filled in, as the label is all that is wanted from this credit.
  credit.license_url = track.license_url;
  const auto licence = music::licence_label(credit);
  return Object{{"id", track.id},
                {"name", track.name},
                {"artist", track.artist},
                {"seconds", track.duration},
                {"license", licence ? Value(*licence) : Value()}};
}

std::optional<std::string> narration_language(const std::optional<std::string>& stored) {
  if (!stored) return std::nullopt;
  const std::string_view code = vl::unicode::trim(*stored);
  // Also true for an empty code, which the length test below then turns away.
  const bool letters = std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  // Accepts two or three lower-case ASCII letters other than "en": " de " gives "de", while "DE",
  // "pt-br" and "en" give none.
  if ((code.size() != 2 && code.size() != 3) || !letters || code == "en") return std::nullopt;
  return std::string(code);
}

Value agent_options(const HostInputs& inputs, const std::vector<std::string>& preset_names) {
  // Read anew on each call, so a favourite added since the last call is included.
  const music::Library library = music::Library::load();
  Array cursor_sets;
  for (const auto& set : kCursorSets) cursor_sets.emplace_back(Object{{"id", set.id}, {"label", set.label}});
  // Stays an empty array, not a missing key, when neither sound source was recorded.
  Array recorded;
  if (inputs.has_microphone) recorded.emplace_back("microphone");
  if (inputs.has_system_audio) recorded.emplace_back("systemAudio");
  const auto language = narration_language(inputs.narration_language);
  return Object{{"wallpapers", texts(inputs.backgrounds)},
                {"music", music_entries(inputs, library)},
                {"favoriteMusic", favourite_entries(library)},
                {"myVoices", my_voices()},
                {"cloudVoices", cloud_voices()},
                {"narrationLanguage", language ? Value(*language) : Value()},
                {"narrationVoice", narration_voice(inputs.narration_voice)},
                {"cursorSets", std::move(cursor_sets)},
                {"cameraLooks", camera_looks(inputs)},
                {"presets", texts(preset_names)},
                {"recordedAudio", std::move(recorded)},
                {"hasCamera", inputs.has_camera},
                {"hasTranscript", inputs.has_transcript}};
}

}  // namespace vl_services::host
