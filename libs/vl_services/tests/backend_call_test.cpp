#include "vl_services/backend_call.h"

#include "backend_env.h"
#include "vl_http/testing/test_server.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

namespace vl_backend {
namespace {

using vl_http::testing::Reply;
using vl_http::testing::TestServer;

vl_json::Value parsed(std::string_view text) { return *vl_json::parse(text); }

TEST(BackendCall, RepliesBelow400AreValuesWhateverTheyHold) {
  TestServer server;
  vl_services::testing::BackendAt backend(server.url(""));
  for (std::string_view body : {R"({"ok":true})", R"([1,"two"])", R"({"error":"kept for the caller"})"}) {
    SCOPED_TRACE(body);
    server.reply("/functions/v1/share", {200, std::string(body)});
    auto r = call_function("share", vl_json::Object{}, 15);
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(*r, parsed(body));
  }
}

TEST(BackendCall, FailuresKeepTheStatusAndTheBackendsWords) {
  TestServer server;
  vl_services::testing::BackendAt backend(server.url(""));
  struct Case {
    Reply reply;
    BackendError expected;
  };
  const Case cases[] = {
      {{404, R"({"error":"not found"})"}, {404, "not found"}},
      {{502, "<html><body>Bad gateway</body></html>"}, {502, "server returned 502"}},
      {{500, R"({"error":5})"}, {500, "server returned 500"}},
      {{409, ""}, {409, "server returned 409"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.message);
    server.reply("/functions/v1/voice", c.reply);
    auto r = call_function("voice", vl_json::Object{}, 15);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.expected);
  }
  server.reply("/functions/v1/voice", {200, ""});
  auto empty = call_function("voice", vl_json::Object{}, 15);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().status, 0);
  EXPECT_TRUE(empty.error().message.starts_with("Failed to read JSON: ")) << empty.error().message;
}

TEST(BackendCall, ServiceNamesA404AsNotAvailableYet) {
  TestServer server;
  vl_services::testing::BackendAt backend(server.url(""));
  server.reply("/functions/v1/jamendo", {404, R"({"error":"no such function"})"});
  auto missing = call_service("jamendo", vl_json::Object{}, 15);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "the jamendo service is not available yet");
  server.reply("/functions/v1/unsplash", {500, R"({"error":"quota"})"});
  auto other = call_service("unsplash", vl_json::Object{}, 15);
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error(), "quota");
}

TEST(BackendCall, PostsCompactJsonWithTheKeyHeadersInOrder) {
  TestServer server;
  vl_services::testing::BackendAt backend(server.url("/"));  // a trailing slash is dropped
  server.reply("/functions/v1/my-voice", {200, "{}"});
  vl_json::Value body = parsed(R"({ "b": [1, 2], "a": {"x": "y"} })");
  ASSERT_TRUE(call_function("my-voice", body, 15));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/functions/v1/my-voice");
  EXPECT_EQ(r.body, R"({"b":[1,2],"a":{"x":"y"}})");
  std::vector<std::pair<std::string, std::string>> ours;
  for (const auto& [name, value] : r.headers)
    if (name == "apikey" || name == "Authorization" || name == "Content-Type") ours.emplace_back(name, value);
  EXPECT_EQ(ours, (decltype(ours){{"apikey", vl_services::testing::kTestKey},
                                  {"Authorization", std::string("Bearer ") + vl_services::testing::kTestKey},
                                  {"Content-Type", "application/json"}}));
  EXPECT_FALSE(r.header("User-Agent"));
}

TEST(BackendCall, NotConfiguredSendsNothing) {
  TestServer server;
  auto r = call_function(BackendAddress{"", "key"}, "share", vl_json::Object{}, 15);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().status, 0);
  EXPECT_NE(r.error().message.find("not configured"), std::string::npos);
  EXPECT_TRUE(server.requests().empty());
}

TEST(BackendCall, TransportFailuresAreStatusZeroAndNeverShowTheKey) {
  const std::string closed = [] {
    TestServer gone;
    return gone.url("");
  }();
  TestServer slow;
  Reply late{200, "{}"};
  late.delay = std::chrono::seconds(8);  // far beyond the one-second limit
  slow.reply("/functions/v1/share", late);
  for (const std::string& base : {closed, slow.url("")}) {
    SCOPED_TRACE(base);
    auto r = call_function(BackendAddress{base, "secret-key"}, "share", vl_json::Object{}, 1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().status, 0);
    EXPECT_NE(r.error().message.find("unreachable"), std::string::npos) << r.error().message;
    EXPECT_EQ(r.error().message.find("secret-key"), std::string::npos);
  }
}

}  // namespace
}  // namespace vl_backend
