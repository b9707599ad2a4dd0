#pragma once
// Reading through the backend function "voice": the catalogue voices ("el_...") and the studio
// voice "el_my_voice", their cached previews, and the catalogue of backend voices kept in
// "voice-catalog.json" and refreshed at most once a minute.

#include "vl_core/result.h"
#include "vl_tts/speech.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vl_services::narration {

// Blocks for up to three minutes per request; a studio voice the backend put away is made
// again once and the reading sent once more.
vl::Result<vl_tts::Speech, std::string> studio_voice(std::string_view text, std::string_view voice_id, double speed,
                                                     const std::optional<std::string>& language);
// The voice's preview sentence, played from the cache when it was read before (then without
// words). Only ids of ASCII letters, digits, "_" and "-" are cached.
vl::Result<vl_tts::Speech, std::string> studio_preview(std::string_view voice_id, double speed,
                                                       const std::optional<std::string>& language);
// The cache file of a preview: "<voice>-<speed×100>.pcm", with "-<language>" before the speed
// for a language other than English that has a preview sentence; none for an id that cannot
// name a file or without a cache folder.
std::optional<std::filesystem::path> studio_preview_path(std::string_view voice_id, double speed,
                                                         const std::optional<std::string>& language);
// Whether an id may become part of a file name: ASCII letters, digits, "_" and "-" only.
bool names_a_file(std::string_view voice_id);

std::optional<std::filesystem::path> catalog_paths();
// The throttle of catalogue refreshes: true (and `now` kept) when none was claimed in the last
// 60 seconds.
bool claim_catalog_refresh(std::chrono::steady_clock::time_point now);
// Starts backend_voice_list as a background worker (voices::start_worker) unless a refresh
// started less than 60 s ago.
void spawn_catalog_refresh();
// Fetches the backend's list; a complete one replaces the voice list and the stored file.
void backend_voice_list(const std::optional<std::filesystem::path>& catalog_file);

}  // namespace vl_services::narration
