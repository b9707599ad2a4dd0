/*
 * Gives tests a loopback server whose replies are set by path and whose traffic can be inspected
 * afterwards. The accept thread runs serve(), which starts a worker in handle() for each
 * connection; the worker reads the request header, logs the path, looks up the Answer and sends
 * it. The test thread shares answers_ and requests_ with the workers under mutex_, while the
 * counters and the stop flag are atomic.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for download tests: fixed answers per path, one request
// per connection, served on its own thread until the server is destroyed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vl_transcribe::testing {

struct Answer {
  Answer(int status = 200, std::string body = {}, std::optional<std::string> content_length = std::nullopt,
         bool stall_after_headers = false)
      : status(status), body(std::move(body)), content_length(std::move(content_length)),
        stall_after_headers(stall_after_headers) {}
  int status;
  std::string body;
  std::optional<std::string> content_length;  // none: the body's real length
  bool stall_after_headers;                   // send headers, then nothing until shutdown
};

class HttpServer {
 public:
  HttpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays 0, so the system picks a free one; getsockname reads it back for url().
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the socket is listening and all members exist: serve() uses workers_,
    // which is declared after thread_.
    thread_ = std::thread([this] { serve(); });
  }
  ~HttpServer() {
    stop_ = true;
    // The accept thread goes first, since it is the one that adds to workers_, and the loop below
    // walks that vector without a lock.
    thread_.join();
    for (auto& t : workers_) t.join();
    ::close(fd_);
  }

  void answer(const std::string& path, Answer a) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(a);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int most_at_once() const { return most_at_once_; }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 50 ms limit brings the loop back to stop_; a bare accept could block the destructor
      // for good.
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      workers_.emplace_back([this, c] { handle(c); });
    }
  }

  void handle(int c) {
    const int now = ++open_;
    // Raises the maximum without a lock. A failed exchange reloads seen, so a worker holding 2
    // gives up once another has stored 3.
    for (int seen = most_at_once_; now > seen && !most_at_once_.compare_exchange_weak(seen, now);) {}
    std::string request;
    char buf[4096];
    // The header may arrive in pieces, so reading goes on to the blank line or until the client
    // closes.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, std::size_t(n));
    }
    const auto first_space = request.find(' ');
    // In "GET /a HTTP/1.1" the spaces are at 3 and 6, so this takes 2 characters from position 4:
    // "/a".
    const auto path = request.substr(first_space + 1, request.find(' ', first_space + 1) - first_space - 1);
    Answer a;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(path);
      auto it = answers_.find(path);
      // Copied under the lock, so a slow or stalled send does not hold up answer() or the other
      // workers.
      a = it == answers_.end() ? Answer{404, "not here"} : it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(a.status) + (a.status < 400 ? " OK" : " Error") + "\r\n";
    head += "Content-Length: " + a.content_length.value_or(std::to_string(a.body.size())) + "\r\n";
    head += "Connection: close\r\n\r\n";
    send_all(c, head);
    if (a.stall_after_headers) {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      --open_;
    } else {
      // The request counts as open until just before its last byte: a client cannot be done
      // with it earlier, so a download that waited for this one is never counted beside it.
      const std::string_view body = a.body;
      // For "abc" this sends "ab", and "c" follows after the count drops; with an empty body both
      // calls send nothing.
      send_all(c, body.substr(0, body.empty() ? 0 : body.size() - 1));
      --open_;
      send_all(c, body.substr(body.empty() ? 0 : body.size() - 1));
    }
    // Let the client read everything before the connection goes.
    ::shutdown(c, SHUT_WR);
    while (::recv(c, buf, sizeof buf, 0) > 0) {}
    ::close(c);
  }

  static void send_all(int c, std::string_view s) {
    std::size_t sent = 0;
    while (sent < s.size()) {
      // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that has
      // gone away into an error return instead of a SIGPIPE that would end the test process.
      const ssize_t n = ::send(c, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += std::size_t(n);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> open_{0};
  std::atomic<int> most_at_once_{0};
  mutable std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requests_;
  std::thread thread_;
  std::vector<std::thread> workers_;
};

}  // namespace vl_transcribe::testing
