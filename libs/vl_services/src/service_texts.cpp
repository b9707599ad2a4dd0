/*
 * Builds short texts for other services: error messages and the ids of recorded voices. A voice id
 * is the UTC time down to the millisecond, written as digits.
 */
#include "vl_services/service_texts.h"

#include "vl_project/config.h"

#include <cstdio>
#include <ctime>

namespace vl_services {

std::string no_speech_models_dir_error() { return "no folder for speech models"; }

}  // namespace vl_services

namespace vl_services::my_voice {

// Times before 1970 need rounding down, since integer division rounds towards zero. For -1 ms the
// seconds become 0 - 1 = -1 and the millis (-1 + 1000) % 1000 = 999, giving
// "my_voice:19691231235959999".
std::string voice_id_at(std::chrono::system_clock::time_point at) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(at.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
  const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "my_voice:%04d%02d%02d%02d%02d%02d%03d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

std::string new_voice_id() { return voice_id_at(std::chrono::system_clock::now()); }

// Causes are chained in the order given: message "A" with causes "b" and "c" ends in "A: b: c".
std::string save_failed_message(std::string_view message, std::span<const std::string> causes) {
  std::string out = "Could not save your voice: " + std::string(message);
  for (const std::string& cause : causes) out += ": " + cause;
  return out;
}

}  // namespace vl_services::my_voice

namespace vl_services::config {

vl_json::Error aspect_ratio_error(std::string_view text) { return vl_project::aspect_ratio_error(text); }

}  // namespace vl_services::config
