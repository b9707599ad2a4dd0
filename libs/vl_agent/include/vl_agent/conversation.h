#pragma once
// The chat with the model, kept exactly in the Messages API form it is sent in: an ordered list
// of message objects {"role", "content"} whose content is always an array of blocks. During a
// turn the worker grows its own copy; the panel keeps the list between turns.

#include "vl_agent/tool_output.h"
#include "vl_json/value.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vl_agent {

using Conversation = vl_json::Array;

// {"type": "text", "text": text}
vl_json::Value text_block(std::string_view text);
// The answer to a tool_use block that ran: the output's text, or, with pictures, a text block
// followed by one base64 JPEG image block per picture.
vl_json::Value tool_result_block(const vl_json::Value& call, const tools::ToolOutput& output);
// The answer to a call that failed or did not run: the text with "is_error": true.
vl_json::Value tool_error_block(const vl_json::Value& call, std::string_view text);

// Appends the blocks to the last message when it is a user message with a content array (tool
// results and the next request share one message), else as a new user message.
void add_user_content(Conversation& conversation, std::vector<vl_json::Value> blocks);

// Answers every call with the same error text, in one user message; nothing for no calls.
void answer_tool_calls(Conversation& conversation, const std::vector<const vl_json::Value*>& calls,
                       std::string_view text);

inline constexpr std::string_view kCutOffBeforeCall = "The reply was cut off before this call could run.";
inline constexpr std::string_view kStoppedBeforeCall = "Stopped by the user before this call ran.";

// The token counts of one model reply and what they cost at the model's list prices.
struct Usage {
  std::uint64_t input_tokens = 0;
  std::uint64_t output_tokens = 0;
  std::uint64_t cache_read_input_tokens = 0;
  std::uint64_t cache_creation_input_tokens = 0;
  double cost = 0;  // US dollars; 0 for a model not in the table

  // Counts that are not plain non-negative whole numbers read as 0. Never fails.
  static Usage from_reply(const vl_json::Value& reply);
  friend bool operator==(const Usage&, const Usage&) = default;
};

}  // namespace vl_agent
