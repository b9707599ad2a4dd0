#pragma once
// The whole of a small file the voice store keeps (a description, a catalogue, a preview).

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace vl_services {

inline std::optional<std::string> file_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(s).str();
}

}  // namespace vl_services
