#pragma once
// Bodies for download tests and the checks on what arrived.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "vl_core/testing/test_name.h"

namespace vl_http::testing {

// `size` bytes of a repeating pattern that no shift of itself matches.
inline std::string patterned_bytes(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = char(i * 31 % 251);
  return s;
}

// 2.5 MiB: two progress steps of 1 MiB before the last report.
inline std::string two_and_a_half_mib() { return patterned_bytes(2 * 1'048'576 + 524'288); }

// Computed by OpenSSL, independently of the client's own hashing.
inline std::string sha256_hex(std::string_view bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_sha256(), nullptr);
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", md[i]);
    out += b;
  }
  return out;
}

// `root`/<suite>.<test> of the running test, made empty: where a download test writes. The suite
// is in the name too: tests of two suites may share a name, and ctest runs them side by side.
inline std::filesystem::path fresh_dir_for_this_test(const std::filesystem::path& root) {
  const auto dir = root / vl::testing::running_test_name();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace vl_http::testing
