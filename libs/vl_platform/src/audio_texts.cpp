// Names and texts of the audio device layer, shared by every backend.

#include <array>

#include "vl_platform/audio.h"

namespace vl_platform::audio {
namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(SampleFormat::Count)> kFormatNames = {
    "I8", "I16", "I24", "I32", "I64", "U8", "U16", "U24", "U32", "U64", "F32", "F64", "DsdU8", "DsdU16", "DsdU32"};
constexpr std::array<std::size_t, static_cast<std::size_t>(SampleFormat::Count)> kSampleBytes = {
    1, 2, 4, 4, 8, 1, 2, 4, 4, 8, 4, 8, 1, 2, 4};

constexpr std::array<std::string_view, static_cast<std::size_t>(ErrorKind::Count)> kKindTexts = {
    "The requested device is temporarily busy. Another application or stream may be using it.",
    "The audio route changed. The stream was automatically rerouted to a different device.",
    "The requested audio device is not available. It may have been disconnected.",
    "The requested audio host is not available. The subsystem or daemon may not be installed or running.",
    "Invalid input or argument.",
    "Permission denied. Grant the required access and retry.",
    "Real-time scheduling was refused for the audio thread. Audio may be subject to increased latency or "
    "glitches under load.",
    "An OS resource limit was reached. Freeing resources and retrying may succeed.",
    "The stream configuration is no longer valid and must be rebuilt.",
    "The requested stream configuration is not supported by the device.",
    "The requested operation is not supported.",
    "A buffer underrun or overrun occurred.",
    "The audio backend returned an unclassified error.",
    "An error occurred.",
};

}  // namespace

std::string_view format_name(SampleFormat format) { return kFormatNames[static_cast<std::size_t>(format)]; }
std::size_t sample_bytes(SampleFormat format) { return kSampleBytes[static_cast<std::size_t>(format)]; }
std::string_view kind_text(ErrorKind kind) { return kKindTexts[static_cast<std::size_t>(kind)]; }

std::string AudioError::text() const { return message.empty() ? std::string(kind_text(kind)) : message; }

vl::Result<void, AudioError> check_stream_config(const StreamConfig& config) {
  if (config.channels < 1) return vl::Err(AudioError{ErrorKind::InvalidArgument, "channel count must be at least 1"});
  if (config.sample_rate < 1) return vl::Err(AudioError{ErrorKind::InvalidArgument, "sample rate must be at least 1 Hz"});
  return {};
}

}  // namespace vl_platform::audio
