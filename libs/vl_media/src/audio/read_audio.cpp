/*
 * Turns a media file into interleaved float samples at the requested rate and channel count. A WAV
 * that already matches is read directly; everything else goes through one ffmpeg run whose
 * standard output is raw 32-bit floats, collected whole in memory before being converted.
 */
#include "vl_media/audio/read_audio.h"

#include <bit>
#include <cstring>

#include "audio/plain_wav.h"
#include "hls.h"
#include "vl_core/unicode.h"
#include "vl_media/ffmpeg/tool_location.h"
#include "vl_platform/child_process.h"

namespace vl_media::audio {

std::vector<std::string> decode_arguments(const std::filesystem::path& path, std::uint32_t sample_rate,
                                          std::uint16_t channels, std::optional<std::string_view> filter) {
  std::vector<std::string> args;
  // Playlist options must come before "-i", since ffmpeg applies input options to the input that
  // follows them.
  if (is_hls_playlist(path)) args = hls_input_arguments(path);
  args.insert(args.end(), {"-i", path.string(), "-vn", "-sn", "-dn"});
  if (filter) args.insert(args.end(), {"-af", std::string(*filter)});
  args.insert(args.end(), {"-f", "f32le", "-acodec", "pcm_f32le", "-ar", std::to_string(sample_rate), "-ac",
                           std::to_string(channels), "-"});
  return args;
}

// Bytes after the last whole sample are dropped: 10 bytes give 2 samples. The copy avoids reading
// floats through a pointer that may not be aligned for them.
std::vector<float> samples_from_bytes(std::string_view bytes) {
  static_assert(std::endian::native == std::endian::little, "f32le samples are read in place");
  std::vector<float> samples(bytes.size() / 4);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
  return samples;
}

vl::Result<AudioBuffer, MediaError> read_audio(const std::filesystem::path& path, std::uint32_t sample_rate,
                                               std::uint16_t channels, std::optional<std::string_view> filter) {
  // A filter has to be run by ffmpeg, so the shortcut applies only without one. When the direct
  // read declines, control falls through to ffmpeg, which also produces the error for a missing or
  // broken file.
  if (!filter) {
    if (auto samples = read_plain_wav(path, sample_rate, channels)) {
      return AudioBuffer{std::make_shared<const std::vector<float>>(std::move(*samples)), sample_rate, channels};
    }
  }
  auto command = ffmpeg::ffmpeg_command();
  if (!command) return vl::Err(command.error());
  const auto args = decode_arguments(path, sample_rate, channels, filter);
  command->args.insert(command->args.end(), args.begin(), args.end());
  // Both output streams are read at the same time, so error text cannot stall the samples.
  auto run = vl_platform::run_to_completion(std::move(*command));
  if (!run) return vl::Err(MediaError::io_error(run.error()));
  if (run->exit_code != 0) {
    // Error output that is not valid UTF-8 is replaced by an empty text as a whole; the exit
    // status is still reported.
    std::string text = vl::unicode::is_valid_utf8(run->stderr_bytes) ? std::move(run->stderr_bytes) : std::string();
    return vl::Err(MediaError::ffmpeg_failed(vl_platform::exit_status_text(run->exit_code), std::move(text)));
  }
  return AudioBuffer{std::make_shared<const std::vector<float>>(samples_from_bytes(run->stdout_bytes)), sample_rate,
                     channels};
}

}  // namespace vl_media::audio
