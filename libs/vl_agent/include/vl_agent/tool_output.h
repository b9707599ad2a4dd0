#pragma once
// What a tool call that succeeded answers: every tool builds it through the four builders
// below, from its JSON reply and the line the agent panel shows for the step.

#include "vl_json/value.h"

#include <string>
#include <string_view>
#include <vector>

namespace vl_agent::tools {

struct ToolOutput {
  std::string content;              // the reply as compact JSON text, sent to the model
  std::string summary;              // the step's line in the agent panel
  std::vector<std::string> images;  // JPEG bytes; only the frame viewer sends pictures
  bool project_changed = false;     // the call edited the worker's copy of the project

  // For a call that edited the project.
  static ToolOutput changed(vl_json::Value reply, std::string summary);
  // For a call that only read, or found nothing to change.
  static ToolOutput read(vl_json::Value reply, std::string summary);
  // The same with a fixed summary text, which is copied.
  static ToolOutput changed_str(vl_json::Value reply, std::string_view summary);
  static ToolOutput read_str(vl_json::Value reply, std::string_view summary);
};

}  // namespace vl_agent::tools
