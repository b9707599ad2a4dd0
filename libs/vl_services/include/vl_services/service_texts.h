#pragma once
// Small texts of the services kept apart from the jobs that use them: the narration jobs' error
// for a missing speech-models folder, the id of a newly made My voice, the error of an unreadable
// aspect ratio, and the message of a failed save of the user's voice.

#include "vl_json/error.h"

#include <chrono>
#include <span>
#include <string>
#include <string_view>

namespace vl_services {

// "no folder for speech models".
std::string no_speech_models_dir_error();

}  // namespace vl_services

namespace vl_services::my_voice {

// "my_voice:" and the UTC time of `at` as YYYYmmddHHMMSS and three digits of milliseconds.
std::string voice_id_at(std::chrono::system_clock::time_point at);
// voice_id_at(now): two voices made in one millisecond get the same id.
std::string new_voice_id();
// "Could not save your voice: " and the error's message, then ": " and each cause in order.
std::string save_failed_message(std::string_view message, std::span<const std::string> causes = {});

}  // namespace vl_services::my_voice

namespace vl_services::config {

// The configuration reader's own error for an aspect ratio that is neither "auto" nor a ratio.
vl_json::Error aspect_ratio_error(std::string_view text);

}  // namespace vl_services::config
