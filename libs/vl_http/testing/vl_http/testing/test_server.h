#pragma once
// The loopback HTTP/1.1 server of every HTTP test: plain or TLS, scripted replies per method and
// path, every request (method, path, headers, body) recorded in arrival order. One request per
// connection, each on its own thread, served until the server is destroyed.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace vl_http::testing {

using Headers = std::vector<std::pair<std::string, std::string>>;

// How an answer ends early, to provoke a client's failure paths.
enum class Cut {
  None,
  StallAfterHeaders,  // headers, then nothing until end_stalls() or the server is destroyed
  StallMidBody,       // headers and half the body, then nothing as long
  DropBeforeAnswer,   // the connection closes without a byte
  DropMidBody,        // headers and half the body, then the connection closes
};

struct Reply {
  Reply(int status = 200, std::string body = {}, std::optional<std::string> content_length = std::nullopt,
        Cut cut = Cut::None)
      : status(status), body(std::move(body)), content_length(std::move(content_length)), cut(cut) {}
  int status;
  std::string body;
  std::optional<std::string> content_length;  // none: the body's real length (unless chunked)
  Cut cut;
  Headers headers;  // extra headers
  bool chunked = false;
  std::chrono::milliseconds delay{0};  // before the status line
};

struct Recorded {
  std::string method;
  std::string path;
  Headers headers;
  std::string body;  // decoded when it came chunked; what arrived when the client stopped early
  std::optional<std::string> header(std::string_view name) const;
};

enum class Tls { None, Trusted, Unknown };

class TestServer {
 public:
  explicit TestServer(Tls tls = Tls::None);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // The reply to `path` for any method, or for one method only (which wins).
  void reply(const std::string& path, Reply r);
  void reply(const std::string& method, const std::string& path, Reply r);
  // The reply to `path` made from each request as it arrives (a fake backend that answers by
  // the body); wins over the fixed replies. Runs on the connection's thread.
  using Responder = std::function<Reply(const Recorded&)>;
  void respond(const std::string& path, Responder responder);
  std::string url(const std::string& path) const;

  std::vector<Recorded> requests() const;
  std::vector<std::string> paths() const;  // of requests(), in order
  // The most requests open at one time; a request counts as open until just before its last byte.
  int most_at_once() const { return most_at_once_; }
  // Closes every stalled connection, now and from now on: a test lets its clients fail and end
  // rather than leave their threads running into the process's exit.
  void end_stalls() { stalls_ended_ = true; }

 private:
  struct Connection;
  void serve();
  void handle(int fd);
  void stall() const;  // until end_stalls() or the server is destroyed

  Tls tls_;
  void* ssl_ctx_ = nullptr;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> stalls_ended_{false};
  std::atomic<int> open_{0};
  std::atomic<int> most_at_once_{0};
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, Reply> replies_;  // (method or "", path)
  std::map<std::string, Responder> responders_;
  std::vector<Recorded> requests_;
  std::thread thread_;
  std::vector<std::thread> workers_;
};

}  // namespace vl_http::testing
