#include "vl_services/voice_previews.h"

#include "file_text.h"
#include "vl_core/known_folders.h"
#include "vl_core/replace_file.h"
#include "vl_tts/wav.h"

#include <algorithm>

namespace vl_services::narration {
namespace fs = std::filesystem;

namespace {
bool ascii_letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
}  // namespace

std::optional<fs::path> previews_dir() {
  auto cache = vl::app_cache_dir();
  if (!cache) return std::nullopt;
  return *cache / "voice-previews";
}

std::string safe_id(std::string_view id) {
  std::string s(id);
  std::replace(s.begin(), s.end(), ':', '_');
  return s;
}

std::optional<fs::path> preview_path(std::string_view id, std::string_view created_at) {
  auto dir = previews_dir();
  if (!dir) return std::nullopt;
  std::string stamp;
  std::copy_if(created_at.begin(), created_at.end(), std::back_inserter(stamp), ascii_letter_or_digit);
  return *dir / (safe_id(id) + "-" + stamp + ".pcm");
}

std::error_code save_preview(const fs::path& path, std::span<const float> samples) {
  auto wav = vl_tts::wav_bytes(samples, vl_tts::kSpeechSampleRate);
  if (!wav) return std::make_error_code(std::errc::file_too_large);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  constexpr std::size_t kHeader = 44;
  return vl::replace_file(path, std::string_view(reinterpret_cast<const char*>(wav->data()) + kHeader,
                                                 wav->size() - kHeader));
}

std::optional<std::vector<float>> load_preview(const fs::path& path) {
  const std::string bytes = file_text(path).value_or("");
  if (bytes.empty() || bytes.size() % 2 != 0) return std::nullopt;
  std::vector<float> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto lo = static_cast<std::uint8_t>(bytes[2 * i]);
    const auto hi = static_cast<std::uint8_t>(bytes[2 * i + 1]);
    samples[i] = static_cast<float>(static_cast<std::int16_t>(lo | (hi << 8))) / 32767.0f;
  }
  return samples;
}

void remove_previews(std::string_view id) {
  auto dir = previews_dir();
  if (!dir) return;
  const std::string prefix = safe_id(id) + "-";
  std::error_code ec;
  fs::directory_iterator it(*dir, ec);
  if (ec) return;
  for (const fs::directory_entry& entry : it)
    if (entry.path().filename().string().starts_with(prefix)) fs::remove(entry.path(), ec);
}

}  // namespace vl_services::narration
