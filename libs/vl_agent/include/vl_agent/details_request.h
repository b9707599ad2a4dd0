#pragma once
// The title, description and tags of an exported video, asked of the model in one request
// without tools or history, and read back from its answer. Both steps are pure; sending is the
// details job's.

#include "vl_core/result.h"
#include "vl_engine/video_details.h"
#include "vl_json/value.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vl_agent::details {

inline constexpr std::size_t kTranscriptLimit = 24000;  // characters
inline constexpr std::size_t kTagLimit = 60;            // characters
inline constexpr std::size_t kMostTags = 12;
inline constexpr std::size_t kTagBudget = 500;          // each tag costs its characters plus 2

// The rules of the answer, sent as the system prompt.
extern const std::string_view kInstructions;

// {"max_tokens", "system", "output_config" with the answer's JSON schema, "messages"}.
vl_json::Value build_request(const vl_engine::DetailsInput& input);

// The details of the model's reply, or one of four sentences for the user.
vl::Result<vl_engine::VideoDetails, std::string> read_answer(const vl_json::Value& reply,
                                                             const vl_engine::DetailsInput& input);

}  // namespace vl_agent::details
