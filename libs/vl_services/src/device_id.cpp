#include "vl_services/device_id.h"

#include "vl_core/sha256.h"

#include <fstream>
#include <mutex>

namespace vl_backend {

std::optional<std::string> device_id_from(std::string id) {
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
  if (id.empty()) return std::nullopt;
  vl::Sha256 sha;
  sha.update(id);
  std::string digest = sha.hex_digest();
  if (digest.empty()) return std::nullopt;
  return digest;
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
