/*
 * Loads the whole file into memory, walks its RIFF chunks and converts the body of the first data
 * chunk to floats. The walk remembers the format chunk it passes, and the data chunk is judged
 * against that, so a format that comes after the data counts as absent. Every mismatch gives an
 * empty optional instead of an error, which read_audio takes as the sign to start ffmpeg.
 */
#include "audio/plain_wav.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace vl_media::audio {
namespace {

constexpr std::uint16_t kIntegerPcm = 1;
constexpr std::uint16_t kFloatPcm = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;  // the format tag is the start of a GUID further on
// The GUID of an extensible format after its first two bytes, for the PCM and float formats.
constexpr std::string_view kGuidTail{"\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14};

// Little-endian. The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended:
// 0x80 0xBB reads as 0xBB80, 48000. The caller makes sure that both bytes exist.
std::uint32_t u16_at(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t u32_at(std::string_view b, std::size_t at) { return u16_at(b, at) | u16_at(b, at + 2) << 16; }

struct Format {
  std::uint32_t tag = 0, channels = 0, rate = 0, block_align = 0, bits = 0;
};

std::optional<std::vector<float>> samples_of(std::string_view data, const Format& f) {
  static_assert(std::endian::native == std::endian::little, "WAV samples are read in place");
  if (f.tag == kFloatPcm && f.bits == 32) {
    std::vector<float> out(data.size() / 4);
    if (!out.empty()) std::memcpy(out.data(), data.data(), out.size() * 4);
    return out;
  }
  if (f.tag == kIntegerPcm && f.bits == 16) {
    std::vector<float> out(data.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
      std::int16_t s;
      std::memcpy(&s, data.data() + 2 * i, 2);
      // The divisor is a power of two, so the scaling is exact: -32768 becomes -1.0 and 32767
      // stays just below 1.0.
      out[i] = static_cast<float>(s) * (1.0f / 32768.0f);
    }
    return out;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<float>> read_plain_wav(const std::filesystem::path& path, std::uint32_t sample_rate,
                                                 std::uint16_t channels) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff length = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (length < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  if (!in.seekg(0) || !in.read(bytes.data(), length)) return std::nullopt;
  const std::string_view b(bytes);
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
  std::optional<Format> format;
  // Chunks: a four-letter id, a 32-bit size, the body, and a pad byte after an odd size.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id = b.substr(at, 4);
    const std::uint64_t size = u32_at(b, at + 4);
    const std::size_t body = at + 8;
    // Compared with what is left rather than added to the position; the loop condition keeps body
    // within the file, so the subtraction cannot wrap.
    if (size > b.size() - body) return std::nullopt;
    if (id == "fmt ") {
      if (size < 16) return std::nullopt;
      format = Format{u16_at(b, body), u16_at(b, body + 2), u32_at(b, body + 4), u16_at(b, body + 12),
                      u16_at(b, body + 14)};
      if (format->tag == kExtensible) {
        // The second field is the count of valid bits: samples padded into a wider container, such
        // as 24 bits in 32, are left to ffmpeg. The GUID's first two bytes, at 24, then serve as
        // the tag.
        if (size < 40 || u16_at(b, body + 18) != format->bits || b.substr(body + 26, 14) != kGuidTail) {
          return std::nullopt;
        }
        format->tag = u16_at(b, body + 24);
      }
    } else if (id == "data") {
      // Frames must be tightly packed and the body a whole number of them: 16-bit stereo needs a
      // block of 4 bytes and a size divisible by 4. An empty body passes and gives no samples.
      if (!format || format->block_align == 0 || format->channels != channels || format->rate != sample_rate ||
          format->block_align != format->channels * format->bits / 8 || size % format->block_align != 0) {
        return std::nullopt;
      }
      return samples_of(b.substr(body, size), *format);
    }
    // May land one past the end when the last pad byte is missing; the loop condition then simply
    // ends the walk.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace vl_media::audio
