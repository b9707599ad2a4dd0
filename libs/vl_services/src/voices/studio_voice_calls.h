#pragma once
// The studio voice's requests beyond the store: the background ones run on a detached thread
// and only log a failure, the local change standing.

#include "vl_core/result.h"
#include "vl_json/value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vl_services::my_voice {

void rename_studio_voice_in_background(std::string name);
void delete_studio_voice_in_background();

// A request that uses the studio voice: a 404 means the backend has none (it is forgotten
// here too); a 409 that it was put away, so it is made again from its recorded voice and the
// request sent once more, whose answer stands.
vl::Result<vl_json::Value, std::string> call_with_studio_voice(std::string_view function,
                                                                        const vl_json::Value& body,
                                                                        std::uint64_t timeout_seconds);

}  // namespace vl_services::my_voice
