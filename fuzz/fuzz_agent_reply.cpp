// What the agent reads from outside: agent.json and the model's replies. The settings reader
// gives a choice whose written form reads back as the same choice; the usage and details
// readers and the request built after a reply take any reply without failing.
#include "vl_agent/agent_request.h"
#include "vl_agent/conversation.h"
#include "vl_agent/details_request.h"
#include "vl_agent/model_choice.h"
#include "vl_json/object_ops.h"
#include "vl_json/print.h"
#include "vl_json/text_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace pj = vl_json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vl_agent::ModelChoice choice = vl_agent::model_choice_from_text(text);
  if (vl_agent::model_choice_from_text(vl_agent::model_choice_text(choice)) != choice) std::abort();
  (void)vl_agent::resolve_model(choice);

  auto reply = pj::parse(text);
  if (!reply) return 0;
  const vl_agent::Usage usage = vl_agent::Usage::from_reply(*reply);
  if (!(usage.cost >= 0)) std::abort();
  if (auto details = vl_agent::details::read_answer(*reply, {}); details && details->title.empty()) std::abort();
  // The reply's content becomes the assistant message, and its tool calls get answers.
  vl_agent::Conversation conversation;
  const pj::Value* content = reply->find("content");
  pj::Array blocks = content && content->is_array() ? pj::value_clone(content->as_array()) : pj::Array();
  std::vector<const pj::Value*> calls;
  for (const pj::Value& block : blocks) calls.push_back(&block);
  vl_agent::answer_tool_calls(conversation, calls, vl_agent::kCutOffBeforeCall);
  (void)pj::print_compact(vl_agent::build_request(conversation));
  return 0;
}
