/*
 * Derives a stable device id by hashing the machine's own id, and builds paths in the program's
 * data folder. device_id() asks one process-wide cell, which runs the current source once and
 * keeps the answer, even when it is none. A replacement source therefore has to be set before the
 * first device_id() call.
 */
#include "vl_services/device_id.h"

#include "vl_core/known_folders.h"
#include "vl_core/sha256.h"
#include "vl_core/split_white_space.h"
#include "vl_core/unicode.h"

#include <fstream>

namespace vl_backend {

std::optional<DeviceId> device_id_from(std::string_view machine_id) {
  const std::string_view trimmed = vl::unicode::trim(machine_id);
  if (trimmed.empty()) return std::nullopt;
  vl::Sha256 sha;
  // Trimming and lower-casing come before the hash, so "ABC " and "abc" give the same id.
  sha.update(vl::unicode::to_lower(trimmed));
  std::string digest = sha.hex_digest();
  if (digest.empty()) return std::nullopt;
  return digest;
}

std::optional<std::string> guid_from_reg_output(std::string_view output) {
  const std::string text = vl::unicode::to_valid_utf8(output);
  // Views into text, which must stay alive and unchanged through the loop.
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find("MachineGuid") == std::string_view::npos) continue;
    const auto words = vl::unicode::split_white_space(line);
    if (words.empty()) return std::nullopt;
    // The value is the line's last word: "MachineGuid REG_SZ 12ab" gives "12ab".
    return std::string(words.back());
  }
  return std::nullopt;
}

std::optional<std::string> read_machine_id_file() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(file);
    std::string line;
    // A missing, unreadable or blank-lined file passes the turn to the next path; only the first
    // line counts.
    if (in && std::getline(in, line) && !vl::unicode::trim(line).empty()) return line;
  }
  return std::nullopt;
}

std::optional<DeviceId> read_device_id() {
  const auto id = read_machine_id_file();
  return id ? device_id_from(*id) : std::nullopt;
}

std::optional<DeviceId> DeviceIdCell::get() {
  // Threads that arrive during the first call wait here, then read the finished id_.
  std::call_once(once_, [this] {
    const auto machine = source_();
    id_ = machine ? device_id_from(*machine) : std::nullopt;
  });
  return id_;
}

namespace {
MachineIdSource& process_source() {
  static MachineIdSource source = read_machine_id_file;
  return source;
}
DeviceIdCell& process_cell() {
  // The source is looked up when the cell runs it, not when the cell is made.
  static DeviceIdCell cell([] { return process_source()(); });
  return cell;
}
}  // namespace

std::optional<DeviceId> device_id() { return process_cell().get(); }
void replace_machine_id_source(MachineIdSource source) { process_source() = std::move(source); }

std::optional<std::filesystem::path> data_file_path(std::string_view file_name) {
  auto dir = vl::user_data_dir();
  if (!dir) return std::nullopt;
  return *dir / "Vorelle" / std::string(file_name);
}

}  // namespace vl_backend
