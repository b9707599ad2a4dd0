#pragma once
// The catalogue rule of `load_catalog` over voices already read from a document: entries with
// bad, reserved or repeated ids are dropped, and a list without every core voice is refused.

#include <vector>

#include "vl_tts/voices.h"

namespace vl_tts::voices {

bool publish_catalog(std::vector<Voice> voices);

}  // namespace vl_tts::voices
