#pragma once
// The identity of this computer for the backend: the SHA-256, as 64 lower-case hex digits, of
// the machine's id trimmed and lower-cased. The machine id itself is never sent. On Linux the
// machine id is /etc/machine-id (else /var/lib/dbus/machine-id); the parser of the Windows
// registry's answer is kept as a pure function for the same rule.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vl_backend {

using DeviceId = std::string;
// Gives the machine's id text; none when the computer has none.
using MachineIdSource = std::function<std::optional<std::string>()>;

// The rule for one machine id text: trimmed, lower-cased, hashed; none when nothing is left.
std::optional<DeviceId> device_id_from(std::string_view machine_id);
// The GUID of reg's answer to a MachineGuid query: the last word of the first line holding
// "MachineGuid"; none without such a line.
std::optional<std::string> guid_from_reg_output(std::string_view output);
// The first line of /etc/machine-id, else of /var/lib/dbus/machine-id.
std::optional<std::string> read_machine_id_file();

// The computation, from the default source.
std::optional<DeviceId> read_device_id();

// A device id computed at most once from its source, an absent one included. A source that
// throws leaves it not computed, so the next request runs it again.
class DeviceIdCell {
 public:
  explicit DeviceIdCell(MachineIdSource source) : source_(std::move(source)) {}
  std::optional<DeviceId> get();

 private:
  MachineIdSource source_;
  std::once_flag once_;
  std::optional<DeviceId> id_;
};

// The process-wide id, computed on first use.
std::optional<DeviceId> device_id();
// For tests and tools: the process-wide cell's source, in place before its first use.
void replace_machine_id_source(MachineIdSource source);

// A file of the per-user data folder: vl::user_data_dir()/"Vorelle"/name; none without that
// folder. Nothing is created.
std::optional<std::filesystem::path> data_file_path(std::string_view file_name);

}  // namespace vl_backend
