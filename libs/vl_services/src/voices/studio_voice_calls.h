#pragma once
// The background requests of the voice store: each runs on a detached thread and only logs a
// failure, the local change standing.

#include <string>

namespace vl_services::my_voice {

void rename_studio_voice_in_background(std::string name);
void delete_studio_voice_in_background();

}  // namespace vl_services::my_voice
