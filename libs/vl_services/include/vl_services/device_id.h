#pragma once
// The identity of this computer for the backend.

#include <optional>
#include <string>

namespace vl_backend {

// 64 lower-case hex digits: the SHA-256 of the machine id (/etc/machine-id, else
// /var/lib/dbus/machine-id); none when the computer cannot be identified. Computed once per
// process.
std::optional<std::string> read_device_id();
// The rule alone, for a machine id's text.
std::optional<std::string> device_id_from(std::string machine_id);

}  // namespace vl_backend
