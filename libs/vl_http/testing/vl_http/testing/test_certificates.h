#pragma once
// Certificates made in-process for HTTPS tests: a test CA with a server certificate for
// 127.0.0.1 and localhost, and a second, unknown CA with one of its own. Made once per test
// program; the trusted CA is also written to a PEM file a test puts into VL_EXTRA_CA_FILE.

#include <filesystem>
#include <string>

namespace vl_http::testing {

struct ServerIdentity {
  std::string certificate_pem;
  std::string private_key_pem;
};

struct TestCertificates {
  std::filesystem::path trusted_ca_file;  // PEM of the CA that signed `trusted`
  ServerIdentity trusted;
  ServerIdentity unknown;  // signed by a CA nobody trusts
};

const TestCertificates& test_certificates();

}  // namespace vl_http::testing
