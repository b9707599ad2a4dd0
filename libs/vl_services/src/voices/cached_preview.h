#pragma once
// A preview take kept in the cache folder, decoded. A file that does not decode (torn or emptied)
// is removed, so the next preview reads the voice again instead of failing for ever.

#include "file_text.h"
#include "vl_tts/elevenlabs.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

namespace vl_services {

inline std::optional<vl_tts::Speech> cached_preview(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  const auto bytes = file_text(*path);
  if (!bytes) return std::nullopt;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
  if (auto cached = vl_tts::elevenlabs::decode_audio(std::span(data, bytes->size()), {})) return std::move(*cached);
  std::error_code ec;
  std::filesystem::remove(*path, ec);
  return std::nullopt;
}

}  // namespace vl_services
