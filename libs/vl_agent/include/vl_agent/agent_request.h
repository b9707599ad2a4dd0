#pragma once
// The Messages API request of one step of a turn: the fixed settings, the system prompt, the
// tool catalogue and a copy of the conversation as it stands. The agent client adds "model" as
// the last key.

#include "vl_agent/conversation.h"
#include "vl_json/value.h"

#include <string_view>
#include <vector>

namespace vl_agent {

// How the model is told to edit: 23 lines in three blocks.
extern const std::string_view kSystemPrompt;

// {"max_tokens", "system", "tools", "messages", "output_config", "cache_control"}; one
// "cache_control" at the top asks for prompt caching of the unchanged beginning.
vl_json::Value build_request(const Conversation& conversation);

// The two text blocks a user's request adds: the prompt as given, then the editor's playhead
// and selection between "<editor>" tags.
std::vector<vl_json::Value> request_blocks(std::string_view prompt, std::string_view editor_context);

}  // namespace vl_agent
