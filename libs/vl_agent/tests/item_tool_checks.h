#pragma once
// What every item tool test checks of a refused call: the message, and a project left as it was.

#include "vl_agent/testing/tool_call.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vl_agent::testing {

inline void expect_refused(tools::ToolContext& context, std::string_view name, std::string_view input,
                           std::string_view message) {
  SCOPED_TRACE(std::string(name) + " " + std::string(input));
  const vl_project::Project before = context.project.clone();
  auto r = call_tool(context, name, input);
  ASSERT_FALSE(r) << r->content;
  EXPECT_EQ(r.error(), message);
  EXPECT_EQ(context.project, before);
}

}  // namespace vl_agent::testing
