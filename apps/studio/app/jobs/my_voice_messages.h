#pragma once
// The messages of the My voice jobs: the job that makes the user's own voice (its stages, the
// voice model's download, its progress and its outcome) and the studio version's job.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vorelle::jobs {

namespace msg {
struct Stage { std::uint8_t stage = 0; };
// The voice model's bytes received and in all; the counts are shown only while `counting` is
// on and `done` is off.
struct Download { std::uint64_t received = 0, total = 0; bool counting = false, done = false; };
struct Fraction { float value = 0; };
struct Outcome { bool failed = false; std::string text; };
}  // namespace msg
using MyVoiceMsg = std::variant<msg::Stage, msg::Download, msg::Fraction, msg::Outcome>;

using StudioOutcome = std::optional<std::string>;

// The stage in which the panel does not count the job as busy.
inline constexpr std::uint8_t kIdleStage = 2;

}  // namespace vorelle::jobs
