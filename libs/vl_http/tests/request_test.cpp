/*
 * Exercises the HTTP client against TestServer instances, checking both what the caller gets back
 * and what the server recorded. A test registers replies by path, sends through get_text, send or
 * send_json, then compares the result or the error's code and text. Recorded requests are indexed
 * in the order they were sent, so adding a request to a test shifts the later indices. The extra
 * CA file is named by an environment variable, state shared by the whole process, which ExtraCa
 * sets and clears by scope.
 */
#include "vl_http/request.h"

#include "easy.h"

#include "vl_http/testing/payload.h"
#include "vl_http/testing/test_certificates.h"
#include "vl_http/testing/test_server.h"
#include "vl_json/text_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace vl_http {
namespace {

using testing::Reply;
using testing::TestServer;
using testing::Tls;

// Holds the variable for one scope. The destructor unsets it rather than restoring an earlier
// value, so when an inner object ends, an outer one no longer has its value in place.
struct ExtraCa {
  explicit ExtraCa(const char* file) {
    // The final 1 overwrites a value inherited from the environment; a null file removes such a
    // value, so that case runs without any extra CA.
    if (file) ::setenv("VL_EXTRA_CA_FILE", file, 1);
    else ::unsetenv("VL_EXTRA_CA_FILE");
  }
  ~ExtraCa() { ::unsetenv("VL_EXTRA_CA_FILE"); }
};

TEST(ExtraCaFile, TrustsItsServersAndNoOthers) {
  const std::string ca = testing::test_certificates().trusted_ca_file.string();
  TestServer trusted(Tls::Trusted), unknown(Tls::Unknown);
  trusted.reply("/t", {200, "hello"});
  unknown.reply("/t", {200, "hello"});
  struct Case {
    const char* what;
    const char* extra_ca;
    const TestServer& server;
    // Empty when the request must succeed, otherwise the error code it must fail with.
    std::optional<ErrorCode> failure;
  };
  const Case cases[] = {
      {"the extra CA's server", ca.c_str(), trusted, std::nullopt},
      {"an unknown certificate", ca.c_str(), unknown, ErrorCode::Tls},
      {"no extra CA", nullptr, trusted, ErrorCode::Tls},
      {"a missing CA file", "/nonexistent/ca.pem", trusted, ErrorCode::ExtraCa},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew for each case and cleared at the end of the iteration. The cases can only differ as
    // expected if the client reads the variable for each request instead of caching the first
    // value.
    ExtraCa env(c.extra_ca);
    auto r = get_text(c.server.url("/t"));
    // Asserting here ends the test on a mismatch, so the else branch below never dereferences an
    // empty failure.
    ASSERT_EQ(r.has_value(), !c.failure) << (r ? "" : r.error().text());
    if (r) EXPECT_EQ(*r, "hello");
    else EXPECT_EQ(r.error().code, *c.failure) << r.error().text();
  }
  // The loop's last object has unset the variable, so it is set again to check the full wording,
  // which carries both the path and the system's reason.
  ExtraCa env("/nonexistent/ca.pem");
  EXPECT_EQ(get_text(trusted.url("/t")).error().text(),
            "the extra CA file /nonexistent/ca.pem: No such file or directory");
}

// The extra CA is trusted beside the system's certificates, never in their place.
TEST(ExtraCaFile, FollowsTheSystemBundle) {
  const auto& certs = testing::test_certificates();
  const std::string extra = testing::read_file(certs.trusted_ca_file);
  const std::string system_file = std::string(VL_TEST_TMP) + "/system-ca.pem";
  std::filesystem::create_directories(VL_TEST_TMP);
  { std::ofstream(system_file, std::ios::binary) << certs.unknown.certificate_pem; }
  ExtraCa env(certs.trusted_ca_file.c_str());
  // The comparison is exact: the system's certificates come first and the extra ones follow with
  // nothing inserted between them.
  EXPECT_EQ(detail::ca_bundle(system_file.c_str()).value(), certs.unknown.certificate_pem + extra);
  // A system bundle that cannot be found is no error; the extra CA then stands alone.
  EXPECT_EQ(detail::ca_bundle("/nonexistent/system.pem").value(), extra);
  // Removes the variable while env is still alive; the two destructors later only unset it again.
  ExtraCa unset(nullptr);
  EXPECT_EQ(detail::ca_bundle(system_file.c_str()).value(), "");
}

TEST(GetText, ErrorStatusAndUserAgent) {
  TestServer server;
  server.reply("/a", {200, "text"});
  // No reply is registered for this path, and the resulting 404 has to surface as an error rather
  // than as a body.
  auto r = get_text(server.url("/missing"));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::Status);
  EXPECT_EQ(r.error().text(), "The requested URL returned error: 404");
  ASSERT_TRUE(get_text(server.url("/a")));
  Options custom;
  custom.user_agent = "Vorelle/9.9";
  ASSERT_TRUE(get_text(server.url("/a"), custom));
  Options none;
  // An empty optional sends no User-Agent header at all, unlike a default Options, which sends the
  // client's own name.
  none.user_agent.reset();
  ASSERT_TRUE(get_text(server.url("/a"), none));
  const auto seen = server.requests();
  // The failed request counts too: index 0 is the 404, so the three user agents are at 1 to 3.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].header("User-Agent"), "Vorelle");
  EXPECT_EQ(seen[2].header("User-Agent"), "Vorelle/9.9");
  EXPECT_EQ(seen[3].header("User-Agent"), std::nullopt);
}

TEST(Limits, TheTotalLimitEndsASlowAnswer) {
  TestServer server;
  Reply slow{200, "late"};
  slow.delay = std::chrono::seconds(30);
  server.reply("/slow", slow);
  Options o;
  o.limits.total_seconds = 1;
  const auto started = std::chrono::steady_clock::now();
  auto r = get_text(server.url("/slow"), o);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::Timeout) << r.error().text();
  // Anything under 20 s proves that the client gave up before the 30 s reply, and still leaves a
  // slow machine 19 s beyond the 1 s limit.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
}

TEST(Limits, ABodyPastTheLimitFailsAndOneAtItPasses) {
  TestServer server;
  server.reply("/big", Reply{200, std::string(4096, 'x')});
  server.reply("/fits", Reply{200, std::string(4096, 'y')});
  Request big;
  big.url = server.url("/big");
  // The limit is inclusive: 4096 bytes fail against 4095 here and pass against 4096 below.
  big.max_body = 4095;
  auto r = send(big, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::TooLarge);
  EXPECT_EQ(r.error().short_text, "Reply Too Large");
  EXPECT_EQ(r.error().text(), "the answer is longer than 4095 bytes");
  Request fits;
  fits.url = server.url("/fits");
  fits.max_body = 4096;
  auto ok = send(fits, {});
  ASSERT_TRUE(ok) << ok.error().text();
  EXPECT_EQ(ok->body.size(), 4096u);
}

TEST(Streaming, PiecesGoToTheReceiverAndItsRefusalEndsTheTransfer) {
  TestServer server;
  // The body must be long enough to arrive in at least two pieces, because the second transfer
  // expects two calls of the receiver.
  const std::string body = testing::patterned_bytes(300'000);
  server.reply("/s", Reply{200, body});
  Request r;
  r.url = server.url("/s");
  std::string got;
  std::uint64_t last_progress = 0;
  r.on_body = [&](std::string_view piece) {
    got.append(piece);
    return true;
  };
  r.on_body_progress = [&](std::uint64_t n) { last_progress = n; };
  auto ok = send(r, {});
  ASSERT_TRUE(ok) << ok.error().text();
  EXPECT_EQ(got, body);
  // With a receiver set, the body is not also collected in the response.
  EXPECT_TRUE(ok->body.empty());
  // Progress is a running total, not the size of the latest piece, so its last value equals the
  // whole length.
  EXPECT_EQ(last_progress, body.size());

  int pieces = 0;
  // True for the first piece and false for the second; a final count of 2 shows that nothing was
  // delivered after the refusal.
  r.on_body = [&](std::string_view) { return ++pieces < 2; };
  auto refused = send(r, {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, ErrorCode::WriteFile);
  EXPECT_EQ(pieces, 2);
  EXPECT_LT(refused.error().received, body.size());
}

TEST(SendJson, PostsAndReadsJson) {
  TestServer server;
  // Replies are told apart by method as well as path, so /items can answer POST and GET
  // differently.
  server.reply("POST", "/items", {201, R"({"id":7})"});
  server.reply("GET", "/items", {200, "[]"});
  server.reply("POST", "/bad", {422, R"({"error":"no"})"});
  server.reply("POST", "/text", {200, "not json"});
  auto body = vl_json::parse(R"({"name":"clip","size":3})");
  ASSERT_TRUE(body);
  // The body is passed by pointer, and null, as in the later calls, means a request without one.
  auto r = send_json("POST", server.url("/items"), &*body, {{"Authorization", "Bearer t"}});
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r->find("id")->as_u64(), 7u);

  // Taken before the further sends below, hence exactly one request.
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/items");
  EXPECT_EQ(seen[0].body, R"({"name":"clip","size":3})");
  EXPECT_EQ(seen[0].header("content-type"), "application/json");
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer t");
  EXPECT_EQ(seen[0].header("User-Agent"), "Vorelle");

  auto bad = send_json("POST", server.url("/bad"), &*body);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().code, ErrorCode::Status);
  EXPECT_EQ(bad.error().status, 422);
  // For a failing status the server's own answer is kept in detail, so callers can show its
  // reason.
  EXPECT_EQ(bad.error().detail, R"({"error":"no"})");
  auto text = send_json("POST", server.url("/text"), nullptr);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().code, ErrorCode::BadJson);
  EXPECT_EQ(send_json("GET", server.url("/items"), nullptr)->as_array().size(), 0u);
}

// An upload of `total` bytes of 'u', read in pieces; `stop_after` requests a stop once that
// many bytes were handed over.
BodyReader pattern_reader(std::size_t total, std::size_t& given, std::stop_source* stop = nullptr,
                          std::size_t stop_after = 0) {
  // The reader keeps a reference to given, which must outlive it. Once given equals total, n is 0
  // and that ends the body; a chunked upload has no other sign of its end.
  return [total, &given, stop, stop_after](std::span<char> into) -> std::optional<std::size_t> {
    // The stop is requested before the piece is filled, so this call still hands over its bytes
    // and the client has to notice the stop by itself.
    if (stop && given >= stop_after) stop->request_stop();
    const std::size_t n = std::min(into.size(), total - given);
    std::fill_n(into.data(), n, 'u');
    given += n;
    return n;
  };
}

TEST(Upload, SizedAndChunkedBodiesArrive) {
  TestServer server;
  server.reply("PUT", "/up", {200, "stored"});
  constexpr std::size_t total = 300'000;
  for (bool sized : {true, false}) {
    SCOPED_TRACE(sized ? "sized" : "chunked");
    // Each run needs its own count; one left at total would make the second body empty.
    std::size_t given = 0;
    Request req;
    req.method = "PUT";
    req.url = server.url("/up");
    req.reader = pattern_reader(total, given);
    // Without a size the client cannot announce a length, which is what selects the chunked
    // transfer.
    if (sized) req.reader_size = total;
    auto r = send(req);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "stored");
    EXPECT_EQ(server.requests().back().body, std::string(total, 'u'));
  }
}

TEST(Upload, CancelStopsTheBodyMidway) {
  TestServer server;
  server.reply("POST", "/up", {200, "stored"});
  // 64 MiB against a stop after 1 MiB leaves a wide margin, so buffering along the way cannot
  // swallow the whole body before the stop takes effect.
  constexpr std::size_t total = 64 * 1'048'576;
  std::size_t given = 0;
  std::stop_source stop;
  Options o;
  o.stop = stop.get_token();
  Request req;
  req.method = "POST";
  req.url = server.url("/up");
  req.reader = pattern_reader(total, given, &stop, 1'048'576);
  req.reader_size = total;
  auto r = send(req, o);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::Cancelled);
  EXPECT_LT(given, total);
  // The server saw the request, and less than the whole body.
  for (int i = 0; i < 500 && server.requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The loop above polls for at most 500 x 10 ms = 5 s, as the server may record the broken
  // request only after send has returned.
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_LT(server.requests()[0].body.size(), total);
}

// Callers word transport failures by their short text, so each kind must keep its own.
TEST(ShortText, NamesTheKindOfFailure) {
  TestServer server;
  server.reply("/drop", {200, "x", std::nullopt, testing::Cut::DropBeforeAnswer});
  // The server lives only inside the lambda, so nothing listens at its address by the time the URL
  // is used.
  const std::string closed = [] {
    TestServer gone;
    return gone.url("/");
  }();
  struct Case {
    std::string url, text;
  };
  // The third URL leaves its IPv6 bracket open and cannot be parsed, while the fourth is well
  // formed but names a scheme the client does not support.
  for (const Case& c : {Case{closed, "Connection Failed"}, Case{server.url("/drop"), "Network Error"},
                        Case{"http://[::1", "Bad URL"}, Case{"gopherish://127.0.0.1/", "Unknown Scheme"}}) {
    SCOPED_TRACE(c.url);
    Request req;
    req.url = c.url;
    auto r = send(req);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().short_text, c.text);
  }
}

}  // namespace
}  // namespace vl_http
