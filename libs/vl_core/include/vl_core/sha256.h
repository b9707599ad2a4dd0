#pragma once
// Streaming SHA-256 (OpenSSL underneath), for checking downloads while they are written and for
// naming files by their content.

#include <memory>
#include <string>
#include <string_view>

namespace vl {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void update(std::string_view bytes);
  // Finishes the digest as 64 lowercase hexadecimal characters; the object is spent. Empty
  // when OpenSSL failed (out of memory), which matches no expected digest.
  std::string hex_digest();

 private:
  struct Context;  // owns the EVP_MD_CTX, so OpenSSL's headers stay out of this one
  std::unique_ptr<Context> ctx_;
};

}  // namespace vl
