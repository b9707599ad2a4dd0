#pragma once
// Preview takes of voices in the cache folder's "voice-previews": raw signed 16-bit
// little-endian mono samples without a header. Every preview of a voice starts with its safe id
// (":" written "_") and "-", so that one voice's previews can be removed without touching those
// of a voice whose id merely starts the same.

#include "vl_core/result.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vl_services::narration {

std::optional<std::filesystem::path> previews_dir();
// The id with every ":" replaced by "_".
std::string safe_id(std::string_view id);
// The preview of a recorded voice: "<safe id>-<createdAt's letters and digits>.pcm", so that a
// voice recorded again never plays an old preview.
std::optional<std::filesystem::path> preview_path(std::string_view id, std::string_view created_at);

// Writes the samples as the whole file, making missing parent folders.
std::error_code save_preview(const std::filesystem::path& path, std::span<const float> samples);
// The samples of a preview file; none when it cannot be read.
std::optional<std::vector<float>> load_preview(const std::filesystem::path& path);
// Deletes every preview of the voice; failures are ignored.
void remove_previews(std::string_view id);

}  // namespace vl_services::narration
