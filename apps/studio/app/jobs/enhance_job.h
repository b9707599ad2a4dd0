#pragma once
// The voice clean-up or re-voicing of one take through the voice service: the messages of its
// worker and the editor's state of the running job, kept in the editor's panel memory so that
// the voice-over inspector starts and shows it.

#include "vl_core/channel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>

namespace vorelle::jobs {

namespace msg {
struct Progress { std::uint32_t done = 0, total = 0; };
struct Error { std::string text; };  // "cancelled" after a cancel
// The file the take had, the new file in the package's voice-over folder, and "clean" for a
// clean-up or the voice id of a re-voicing.
struct Done { std::string old_file, new_file, mode; };
}  // namespace msg
using EnhanceMsg = std::variant<msg::Progress, msg::Error, msg::Done>;

inline constexpr std::string_view kCancelled = "cancelled";

struct EnhanceJob {
  std::optional<vl::Receiver<EnhanceMsg>> receiver;  // present while the job runs
  std::optional<std::stop_source> cancel;  // the running job's stop request
  std::optional<std::string> take_id;  // the take being enhanced
  std::optional<std::string> voice;    // the voice of a re-voicing; none for a clean-up
  std::optional<std::pair<std::uint32_t, std::uint32_t>> progress;
  // The last failure, with the id of its take, for the voice-over inspector.
  std::optional<std::pair<std::string, std::string>> error;

  bool running() const { return receiver.has_value(); }
};

}  // namespace vorelle::jobs
