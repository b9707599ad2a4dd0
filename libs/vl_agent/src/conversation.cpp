/*
 * Builds the JSON blocks of a conversation with the model and reads the token usage from its
 * replies. Tool outcomes become tool_result blocks, either a result or an error, each carrying the
 * id of the call it answers. add_user_content puts such blocks into the conversation, and
 * answer_tool_calls uses it to give several calls the same error text. Usage::from_reply stands
 * apart from this and turns the reported counts into a cost.
 */
#include "vl_agent/conversation.h"

#include "vl_agent/model_choice.h"
#include "vl_agent/project_document.h"
#include "vl_core/base64.h"

namespace vl_agent {

namespace pj = vl_json;

namespace {

// The id of the answered call, copied as it is; null when the call has none.
pj::Value call_id(const pj::Value& call) {
  const pj::Value* id = call.find("id");
  return id ? vl_agent::json::value_to_value(*id) : pj::Value();
}

// The media type is fixed, so the bytes passed in must be JPEG.
pj::Value image_block(std::string_view jpeg) {
  return pj::Object{{"type", "image"},
                      {"source", pj::Object{{"type", "base64"},
                                              {"media_type", "image/jpeg"},
                                              {"data", vl::base64_encode(jpeg)}}}};
}

// A count is a JSON integer that is not negative; the reader keeps a fraction or an exponent
// as a double, so those fall out here too.
std::uint64_t count(const pj::Value* usage, std::string_view key) {
  const pj::Value* v = usage ? usage->find(key) : nullptr;
  return v && v->is_u64() ? v->as_u64() : 0;
}

}  // namespace

pj::Value text_block(std::string_view text) { return pj::Object{{"type", "text"}, {"text", text}}; }

pj::Value tool_result_block(const pj::Value& call, const tools::ToolOutput& output) {
  // Without images the content stays a plain string. With images it becomes a list with the text
  // first: one text and two images give three blocks.
  pj::Value content(output.content);
  if (!output.images.empty()) {
    pj::Array parts{text_block(output.content)};
    for (const std::string& jpeg : output.images) parts.push_back(image_block(jpeg));
    content = pj::Value(std::move(parts));
  }
  return pj::Object{{"type", "tool_result"}, {"tool_use_id", call_id(call)}, {"content", std::move(content)}};
}

pj::Value tool_error_block(const pj::Value& call, std::string_view text) {
  return pj::Object{{"type", "tool_result"}, {"tool_use_id", call_id(call)}, {"content", text}, {"is_error", true}};
}

void add_user_content(Conversation& conversation, std::vector<pj::Value> blocks) {
  // Joins the blocks to the last message when that is a user message with a list as its content,
  // so that tool results and text added in a row form one user turn. A last message with another
  // role, or with plain string content, is left alone and a new message is started.
  if (!conversation.empty() && conversation.back().is_object()) {
    pj::Object& last = conversation.back().as_object();
    const pj::Value* role = last.get("role");
    pj::Value* content = last.get("content");
    if (role && role->is_string() && role->as_string() == "user" && content && content->is_array()) {
      for (pj::Value& block : blocks) content->as_array().push_back(std::move(block));
      return;
    }
  }
  pj::Array content(std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
  conversation.push_back(pj::Object{{"role", "user"}, {"content", pj::Value(std::move(content))}});
}

void answer_tool_calls(Conversation& conversation, const std::vector<const pj::Value*>& calls,
                       std::string_view text) {
  // Without this an empty user message could be added.
  if (calls.empty()) return;
  std::vector<pj::Value> blocks;
  blocks.reserve(calls.size());
  for (const pj::Value* call : calls) blocks.push_back(tool_error_block(*call, text));
  add_user_content(conversation, std::move(blocks));
}

Usage Usage::from_reply(const pj::Value& reply) {
  // A reply without usage gives zero for every count, as count() accepts a null pointer.
  const pj::Value* usage = reply.find("usage");
  Usage u{count(usage, "input_tokens"), count(usage, "output_tokens"), count(usage, "cache_read_input_tokens"),
          count(usage, "cache_creation_input_tokens"), 0};
  const pj::Value* model = reply.find("model");
  // A model that find_model does not know leaves the cost at 0 while the token counts are still
  // kept. Prices are per million tokens: at an input price of 4, 200,000 cache write tokens cost
  // 200,000 * 4 * 1.25 / 1,000,000 = 1.
  if (const ModelInfo* info = model && model->is_string() ? find_model(model->as_string()) : nullptr) {
    // Cache writes are charged at a quarter above the input price.
    u.cost = (double(u.input_tokens) * info->input_price + double(u.output_tokens) * info->output_price +
              double(u.cache_read_input_tokens) * info->cache_read_price +
              double(u.cache_creation_input_tokens) * info->input_price * 1.25) /
             1'000'000.0;
  }
  return u;
}

}  // namespace vl_agent
