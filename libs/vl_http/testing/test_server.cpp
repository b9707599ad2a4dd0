/*
 * Runs a small scripted HTTP server on a loopback port. One thread accepts, and each accepted
 * socket gets a worker thread that reads a request, records it, picks a reply and sends it, whole
 * or cut as scripted. Replies, responders and recorded requests are shared under one mutex, while
 * the stop flag and the open-request counts are atomics. Waits for input and scripted pauses run
 * in short steps that check the stop flag, because the destructor joins every thread before it
 * releases the socket and the TLS context.
 */
#include "vl_http/testing/test_server.h"

#include "vl_http/testing/test_certificates.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace vl_http::testing {
namespace {

bool same_ascii_case_insensitive(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

SSL_CTX* make_context(const ServerIdentity& id) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) throw std::runtime_error("test server: no TLS context");
  BIO* cert_bio = BIO_new_mem_buf(id.certificate_pem.data(), int(id.certificate_pem.size()));
  X509* cert = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
  BIO_free(cert_bio);
  BIO* key_bio = BIO_new_mem_buf(id.private_key_pem.data(), int(id.private_key_pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  BIO_free(key_bio);
  // The context takes its own references to the certificate and key, so both are freed below
  // whether or not this succeeds; the free functions accept null.
  const bool ok = cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
  X509_free(cert);
  EVP_PKEY_free(key);
  if (!ok) throw std::runtime_error("test server: the certificate does not load");
  return ctx;
}

}  // namespace

std::optional<std::string> Recorded::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (same_ascii_case_insensitive(n, name)) return v;
  return std::nullopt;
}

// One accepted socket, plain or TLS. Reads wait in short steps so that a destroyed server
// ends every connection.
struct TestServer::Connection {
  int fd;
  SSL* ssl = nullptr;
  // Refers to the server's stop_; the server joins its workers before it goes, so the reference
  // outlives the connection.
  const std::atomic<bool>& stop;
  std::string buffered;  // read but not yet consumed

  ~Connection() {
    if (ssl) SSL_free(ssl);
    ::close(fd);
  }
  // Some bytes, or false when the peer is gone or the server stops.
  bool read_more() {
    char buf[16384];
    while (!stop) {
      pollfd p{fd, POLLIN, 0};
      // Bytes that OpenSSL has already decrypted no longer make the socket readable, so with any
      // pending the poll is skipped. Otherwise poll waits at most 20 ms before stop is checked
      // again.
      if (!(ssl && SSL_pending(ssl) > 0) && ::poll(&p, 1, 20) == 0) continue;
      const int n = ssl ? SSL_read(ssl, buf, sizeof buf) : int(::recv(fd, buf, sizeof buf, 0));
      if (n > 0) {
        buffered.append(buf, std::size_t(n));
        return true;
      }
      // OpenSSL needs more from the peer before it can return data; this is not the end of the
      // connection.
      if (ssl && SSL_get_error(ssl, n) == SSL_ERROR_WANT_READ) continue;
      if (!ssl && n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return false;
    }
    return false;
  }
  // Returns the line without its CRLF and leaves what followed it in `buffered`, where the next
  // read_line() or read_exactly() starts. A last line without CRLF is not returned.
  std::optional<std::string> read_line() {
    std::size_t end;
    while ((end = buffered.find("\r\n")) == std::string::npos)
      if (!read_more()) return std::nullopt;
    std::string line = buffered.substr(0, end);
    buffered.erase(0, end + 2);
    return line;
  }
  // Up to `n` bytes into `out`; false when fewer arrived.
  bool read_exactly(std::size_t n, std::string& out) {
    while (buffered.size() < n)
      if (!read_more()) {
        // The bytes that did arrive are still handed over, so a recorded body shows how far the
        // client got.
        out += buffered;
        buffered.clear();
        return false;
      }
    out += buffered.substr(0, n);
    buffered.erase(0, n);
    return true;
  }
  // Loops because one write may take only part of the data. An empty string succeeds without a
  // write, which send_body relies on for empty parts.
  bool send(std::string_view s) {
    std::size_t sent = 0;
    while (sent < s.size()) {
      const int n = ssl ? SSL_write(ssl, s.data() + sent, int(s.size() - sent))
                        : int(::send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL));
      if (n <= 0) return false;
      sent += std::size_t(n);
    }
    return true;
  }
  // Lets the client read everything before the connection goes.
  void finish() {
    // Ends the sending side first, then reads until the client closes. Closing a socket with
    // unread input can make the kernel reset the connection, and the client could lose the tail of
    // the answer. The input is thrown away as it comes.
    if (ssl) SSL_shutdown(ssl);
    ::shutdown(fd, SHUT_WR);
    while (read_more()) buffered.clear();
  }
};

TestServer::TestServer(Tls tls) : tls_(tls) {
  if (tls != Tls::None) {
    const TestCertificates& certs = test_certificates();
    ssl_ctx_ = make_context(tls == Tls::Trusted ? certs.trusted : certs.unknown);
  }
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  // The port stays zero, so the kernel picks a free one; getsockname below tells which, and url()
  // uses it.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0)
    throw std::runtime_error("test server: no loopback port");
  socklen_t len = sizeof addr;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last: the thread uses the listening socket and the TLS context at once.
  thread_ = std::thread([this] { serve(); });
}

// The order matters. The accepting thread is joined first, since it is the one that adds to
// workers_; after that the vector can be walked without a lock. The socket and the TLS context go
// last, when no thread uses them.
TestServer::~TestServer() {
  stop_ = true;
  thread_.join();
  for (auto& t : workers_) t.join();
  ::close(fd_);
  SSL_CTX_free(static_cast<SSL_CTX*>(ssl_ctx_));
}

void TestServer::reply(const std::string& path, Reply r) { reply("", path, std::move(r)); }

void TestServer::reply(const std::string& method, const std::string& path, Reply r) {
  std::lock_guard lock(mutex_);
  replies_.insert_or_assign({method, path}, std::move(r));
}

void TestServer::respond(const std::string& path, Responder responder) {
  std::lock_guard lock(mutex_);
  responders_.insert_or_assign(path, std::move(responder));
}

std::string TestServer::url(const std::string& path) const {
  return std::string(tls_ == Tls::None ? "http" : "https") + "://127.0.0.1:" + std::to_string(port_) + path;
}

// Returns a copy made under the lock, because workers may append while the caller looks at the
// list.
std::vector<Recorded> TestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> TestServer::paths() const {
  std::vector<std::string> out;
  for (const Recorded& r : requests()) out.push_back(r.path);
  return out;
}

void TestServer::serve() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    workers_.emplace_back([this, c] { handle(c); });
  }
}

void TestServer::handle(int fd) {
  // TLS writes go through OpenSSL's write(), which raises SIGPIPE when the client has gone: on
  // this thread it stays blocked and the write fails with EPIPE instead of ending the program.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  // From here the Connection owns the socket, so every return below closes it.
  Connection c{fd, nullptr, stop_, {}};
  if (ssl_ctx_) {
    c.ssl = SSL_new(static_cast<SSL_CTX*>(ssl_ctx_));
    SSL_set_fd(c.ssl, fd);
    // The handshake is blocking; a client that refuses the certificate ends it at once.
    if (SSL_accept(c.ssl) != 1) return;
  }
  const int now = ++open_;
  // Raises the maximum without a lock. With now = 3 and seen = 2 it stores 3; if another thread
  // stored 4 first, the failed exchange reloads seen as 4 and the loop ends.
  for (int seen = most_at_once_; now > seen && !most_at_once_.compare_exchange_weak(seen, now);) {}
  // Lowers open_ exactly once: by the explicit call before the last body byte, or by the
  // destructor on an early return. Being declared after `c`, it is destroyed first, so the count
  // has dropped before the socket closes.
  struct Close {
    std::atomic<int>& open;
    bool done = false;
    void operator()() {
      if (!done) --open;
      done = true;
    }
    ~Close() { (*this)(); }
  } closed{open_};

  Recorded rec;
  const auto request_line = c.read_line();
  if (!request_line) return;
  const auto sp1 = request_line->find(' ');
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 6 - 3 - 1 = 2 characters
  // from position 4.
  const auto sp2 = request_line->find(' ', sp1 + 1);
  rec.method = request_line->substr(0, sp1);
  rec.path = request_line->substr(sp1 + 1, sp2 - sp1 - 1);
  while (auto line = c.read_line()) {
    if (line->empty()) break;
    const auto colon = line->find(':');
    if (colon == std::string::npos) continue;
    rec.headers.emplace_back(line->substr(0, colon), std::string(trim(std::string_view(*line).substr(colon + 1))));
  }
  // Such a client may hold its body back until it gets this interim answer, so it must go out
  // before the body is read.
  if (rec.header("Expect") && same_ascii_case_insensitive(*rec.header("Expect"), "100-continue"))
    c.send("HTTP/1.1 100 Continue\r\n\r\n");
  bool whole = true;
  if (auto te = rec.header("Transfer-Encoding"); te && same_ascii_case_insensitive(*te, "chunked")) {
    while (auto size_line = c.read_line()) {
      // Chunk sizes are hexadecimal, and parsing stops at the first other character: "1a;x" gives
      // 26. Size 0 marks the last chunk, followed by a blank line.
      const std::size_t n = std::strtoul(size_line->c_str(), nullptr, 16);
      if (n == 0) {
        c.read_line();
        break;
      }
      std::string crlf;
      if (!c.read_exactly(n, rec.body) || !c.read_exactly(2, crlf)) {
        whole = false;
        break;
      }
    }
  } else if (auto length = rec.header("Content-Length")) {
    whole = c.read_exactly(std::strtoull(length->c_str(), nullptr, 10), rec.body);
  }
  Reply r{404, "not here"};
  Responder responder;
  {
    // The request is recorded even when its body was cut off. The reply and responder are copied
    // out under the lock, so that the delay and the responder run without it; a responder may
    // therefore call requests() on this server.
    std::lock_guard lock(mutex_);
    requests_.push_back(rec);
    auto it = replies_.find({rec.method, rec.path});
    if (it == replies_.end()) it = replies_.find({"", rec.path});
    if (it != replies_.end()) r = it->second;
    if (auto f = responders_.find(rec.path); f != responders_.end()) responder = f->second;
  }
  if (!whole) return;  // the client gave up while sending
  if (responder) r = responder(rec);
  if (r.delay.count() > 0) {
    const auto until = std::chrono::steady_clock::now() + r.delay;
    while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (r.cut == Cut::DropBeforeAnswer) return;

  std::string head = "HTTP/1.1 " + std::to_string(r.status) + (r.status < 400 ? " OK" : " Error") + "\r\n";
  // A chunked reply carries no length. Otherwise a scripted content_length replaces the real one,
  // which lets a test announce a wrong size.
  if (r.chunked) head += "Transfer-Encoding: chunked\r\n";
  else head += "Content-Length: " + r.content_length.value_or(std::to_string(r.body.size())) + "\r\n";
  for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
  head += "Connection: close\r\n\r\n";
  c.send(head);
  if (r.cut == Cut::StallAfterHeaders) return stall();

  const std::string_view body = r.body;
  auto send_body = [&](std::string_view part) {
    // An empty part must not be framed as a chunk: its size line would be "0", which ends the
    // body. A part of 26 bytes is framed as "1a", the bytes, then CRLF.
    if (!r.chunked || part.empty()) return c.send(part);
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    return c.send(size) && c.send(part) && c.send("\r\n");
  };
  if (r.cut == Cut::StallMidBody || r.cut == Cut::DropMidBody) {
    send_body(body.substr(0, body.size() / 2));
    if (r.cut == Cut::StallMidBody) return stall();
    return;
  }
  // The request counts as open until just before its last byte: a client cannot be done with
  // it earlier, so a download that waited for this one is never counted beside it.
  send_body(body.substr(0, body.empty() ? 0 : body.size() - 1));
  closed();
  // For a body of 5 bytes, the call above sends 4 and this one sends the byte at offset 4.
  send_body(body.substr(body.empty() ? 0 : body.size() - 1));
  if (r.chunked) c.send("0\r\n\r\n");
  c.finish();
}

void TestServer::stall() const {
  while (!stop_ && !stalls_ended_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace vl_http::testing
