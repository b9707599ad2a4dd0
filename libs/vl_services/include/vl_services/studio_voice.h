#pragma once
// The studio version of a recorded voice, made and kept by the backend function "my-voice":
// making, deleting and forgetting it, the start-up status check, and the process-wide flag of
// whether the backend offers it at all.

#include "vl_core/result.h"
#include "vl_json/value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vl_services::my_voice {

// One request to "my-voice": the body gets the device id last. Errors are the backend
// client's texts, a 404 "the my-voice service is not available yet".
vl::Result<vl_json::Value, std::string> call_my_voice(vl_json::Object body,
                                                               std::uint64_t timeout_seconds);

// Sends at most the first 90 s of the voice's recordings (else its reference speech) and keeps
// the backend's answer as the studio voice. Blocks for up to four minutes.
vl::Result<void, std::string> make_studio_voice(std::string_view id);
// Asks the backend to delete it; on success forgets it here too.
vl::Result<void, std::string> delete_studio_voice();
// Drops the local record, the voice list's entry and the studio voice's previews.
void forget_studio_voice();
// Asks the backend whether the studio offer is on and which studio voice it holds; a voice it
// no longer holds is forgotten here too. Failures change nothing.
void studio_status();
bool studio_available();

}  // namespace vl_services::my_voice
