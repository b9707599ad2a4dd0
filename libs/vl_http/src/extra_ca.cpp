#include "easy.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vl_http::detail {
namespace {

// The whole file, or the reason it could not be had.
std::optional<std::string> read_all(const char* file, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    why = std::error_code(errno, std::generic_category()).message();
    return std::nullopt;
  }
  std::string text{std::istreambuf_iterator<char>(in), {}};
  if (in.bad()) {
    why = "unreadable";
    return std::nullopt;
  }
  return text;
}

}  // namespace

vl::Result<std::string, Error> ca_bundle(const char* system_ca_file) {
  const char* extra = std::getenv("VL_EXTRA_CA_FILE");
  if (!extra || !*extra) return std::string();
  std::string why;
  auto pem = read_all(extra, why);
  if (pem && pem->empty()) why = "empty";
  if (!why.empty()) return vl::Err(Error{ErrorCode::ExtraCa, std::string("the extra CA file ") + extra + ": " + why, why});
  // A system bundle that cannot be read leaves libcurl's CA folder, which a blob does not replace.
  std::string system_why;
  std::string bundle = system_ca_file && *system_ca_file ? read_all(system_ca_file, system_why).value_or("") : "";
  if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
  return bundle + *pem;
}

}  // namespace vl_http::detail
