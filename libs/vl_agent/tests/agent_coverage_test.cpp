// Every tool the model is offered has an executor behind it.

#include "vl_agent/testing/fake_host.h"
#include "vl_agent/testing/project_fixture.h"
#include "vl_agent/testing/tool_call.h"
#include "vl_agent/tool_catalogue.h"

#include <gtest/gtest.h>

namespace {

TEST(AgentCoverage, EveryCatalogueToolAnswers) {
  const vl_json::Value catalogue = vl_agent::tools::tool_catalogue();
  ASSERT_EQ(catalogue.as_array().size(), 49u);
  std::vector<std::string> unanswered;
  for (const vl_json::Value& definition : catalogue.as_array()) {
    const std::string name(definition.find("name")->as_string());
    auto context = vl_agent::testing::tool_context_of(vl_agent::testing::ProjectBuilder().slice("s", 0, 6000).build());
    context.host = std::make_shared<vl_agent::testing::FakeHost>();
    // An argument error or the scripted host's refusal still shows an executor took the call.
    auto answer = vl_agent::testing::call_tool(context, name, "{}");
    if (!answer && answer.error().starts_with("unknown tool")) unanswered.push_back(name);
  }
  EXPECT_EQ(unanswered, std::vector<std::string>{});
}

}  // namespace
