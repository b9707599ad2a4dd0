/*
 * Hashes bytes fed in pieces with OpenSSL and gives the digest as lower-case hex. The ok flag
 * carries a failure from any step to hex_digest, which then returns an empty string.
 */
#include "vl_core/sha256.h"

#include <openssl/evp.h>

namespace vl {

struct Sha256::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  bool ok = md != nullptr && EVP_DigestInit_ex(md, EVP_sha256(), nullptr) == 1;
  ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : ctx_(std::make_unique<Context>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::string_view bytes) {
  if (ctx_->ok) ctx_->ok = EVP_DigestUpdate(ctx_->md, bytes.data(), bytes.size()) == 1;
}

std::string Sha256::hex_digest() {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!ctx_->ok || EVP_DigestFinal_ex(ctx_->md, md, &n) != 1) return {};
  // A finished context takes no more data: later updates are ignored and a second call returns an
  // empty string.
  ctx_->ok = false;
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < n; ++i) {
    out += hex[md[i] >> 4];
    out += hex[md[i] & 0xf];
  }
  return out;
}

}  // namespace vl
