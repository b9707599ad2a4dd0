#pragma once
// Reading the standard base64 (RFC 4648: "+", "/", "=" padding) of the audio the backend sends
// in JSON; the audio sent to it is written by vl_core's base64_encode.

#include "vl_core/result.h"
#include "vl_json/value.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl_services {

// The bytes of standard base64 text; padding may be left off. Fails on any other character.
vl::Result<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text);

// The bytes of a backend reply's string "audio"; "ElevenLabs returned no audio" without one.
vl::Result<std::vector<std::uint8_t>, std::string> reply_audio(const vl_json::Value& reply);

}  // namespace vl_services
