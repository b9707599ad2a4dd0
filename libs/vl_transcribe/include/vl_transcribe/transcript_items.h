#pragma once
// Recognizer segments as transcript items: one item per kept segment (about one word).

#include "vl_project/transcript.h"
#include "vl_transcribe/recognizer.h"

#include <string_view>
#include <vector>

namespace vl_transcribe {

// "(music)", "[applause]", "*sighs*" after trimming; a lone "*" is not one.
bool is_sound_label(std::string_view text);

// Texts are made valid UTF-8 and trimmed; empty ones and "[BLANK_AUDIO]" are dropped. Times go
// from units of 10 ms to ms, an end before its start becoming the start.
std::vector<vl_project::TranscriptItem> transcript_items(const std::vector<RecognizedSegment>& segments);

}  // namespace vl_transcribe
