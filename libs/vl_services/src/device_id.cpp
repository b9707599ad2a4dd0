#include "vl_services/device_id.h"

#include <openssl/evp.h>

#include <fstream>
#include <mutex>

namespace vl_backend {

std::optional<std::string> device_id_from(std::string id) {
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
  if (id.empty()) return std::nullopt;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!EVP_Digest(id.data(), id.size(), md, &n, EVP_sha256(), nullptr)) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) out += {kHex[md[i] >> 4], kHex[md[i] & 15]};
  return out;
}

std::optional<std::string> read_device_id() {
  static std::once_flag once;
  static std::optional<std::string> id;
  std::call_once(once, [] {
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
      std::ifstream in(file);
      std::string line;
      if (in && std::getline(in, line) && (id = device_id_from(line))) return;
    }
  });
  return id;
}

}  // namespace vl_backend
