/*
 * Builds two unrelated CA and server certificate pairs in memory with OpenSSL and hands them out
 * as PEM text. The set is made on the first call of test_certificates() and kept in a
 * function-local static, so all callers in the process share it. For each pair, fresh keys are
 * made, the CA signs itself, and its key then signs the server certificate. Only the first CA
 * reaches the disk, and that file is removed at static destruction; the second CA's PEM is
 * dropped.
 */
#include "vl_http/testing/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace vl_http::testing {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("making a test certificate: ") + what);
}

Key new_key() {
  Key k(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  check(k != nullptr, "key");
  return k;
}

// The context names both certificates because some values are computed from them: "hash" digests
// the subject's public key, so the key must be set before this is called.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  // X509_add_ext stores a copy, so the extension is still freed here; -1 appends it.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `key`, signed by `issuer_key` (and named after `issuer`, or itself).
Cert make_certificate(EVP_PKEY* key, const char* common_name, X509* issuer, EVP_PKEY* issuer_key, bool is_ca,
                      long serial) {
  Cert cert(X509_new(), &X509_free);
  check(cert != nullptr, "certificate");
  X509* c = cert.get();
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
  X509_gmtime_adj(X509_getm_notBefore(c), -3600);
  X509_gmtime_adj(X509_getm_notAfter(c), 7L * 24 * 3600);
  X509_set_pubkey(c, key);
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
  X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : c;
  if (is_ca) {
    add_extension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
    add_extension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    add_extension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
    // A client connecting by address is matched against the IP entry; a DNS entry would not cover
    // it.
    add_extension(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    add_extension(c, signer, NID_ext_key_usage, "serverAuth");
  }
  add_extension(c, signer, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers every field set above.
  check(X509_sign(c, issuer_key, EVP_sha256()) > 0, "signature");
  return cert;
}

std::string pem_of(X509* cert) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  PEM_write_bio_X509(bio.get(), cert);
  char* data = nullptr;
  // The pointer leads into the BIO's own buffer, so the string must be copied before the BIO is
  // freed.
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, std::size_t(n));
}

std::string pem_of(EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, std::size_t(n));
}

// A CA named `ca_name` and the server certificate it signed; the CA's PEM in `ca_pem`.
ServerIdentity make_identity(const char* ca_name, std::string& ca_pem, long serial) {
  Key ca_key = new_key();
  Cert ca = make_certificate(ca_key.get(), ca_name, nullptr, ca_key.get(), true, serial);
  Key server_key = new_key();
  Cert server = make_certificate(server_key.get(), "127.0.0.1", ca.get(), ca_key.get(), false, serial + 1);
  ca_pem = pem_of(ca.get());
  return {pem_of(server.get()), pem_of(server_key.get())};
}

struct Made : TestCertificates {
  Made() {
    std::string trusted_ca, unknown_ca;
    trusted = make_identity("Vorelle Test CA", trusted_ca, 1);
    unknown = make_identity("Unknown Test CA", unknown_ca, 100);
    // The process id keeps test programs running side by side from overwriting or deleting each
    // other's file.
    trusted_ca_file = std::filesystem::temp_directory_path() /
                      ("vl-http-test-ca-" + std::to_string(::getpid()) + ".pem");
    // The temporary stream closes at the end of this statement, so the file is complete once the
    // constructor returns.
    std::ofstream(trusted_ca_file, std::ios::binary) << trusted_ca;
  }
  ~Made() {
    std::error_code ec;
    std::filesystem::remove(trusted_ca_file, ec);
  }
};

}  // namespace

const TestCertificates& test_certificates() {
  static const Made made;
  return made;
}

}  // namespace vl_http::testing
