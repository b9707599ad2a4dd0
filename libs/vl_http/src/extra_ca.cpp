#include "easy.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vl_http::detail {

vl::Result<std::string, Error> extra_ca_pem() {
  const char* file = std::getenv("VL_EXTRA_CA_FILE");
  if (!file || !*file) return std::string();
  std::ifstream in(file, std::ios::binary);
  std::string why;
  std::string pem;
  if (!in.is_open()) why = std::error_code(errno, std::generic_category()).message();
  else pem.assign(std::istreambuf_iterator<char>(in), {});
  if (why.empty() && (in.bad() || pem.empty())) why = "empty or unreadable";
  if (!why.empty()) return vl::Err(Error{ErrorCode::ExtraCa, std::string("the extra CA file ") + file + ": " + why, why});
  return pem;
}

}  // namespace vl_http::detail
