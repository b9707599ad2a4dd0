/*
 * Encodes mono float samples as 16-bit PCM WAV data and writes it to a file. `write_wav` calls
 * `wav_bytes`, which calls `wav_header`, so the length limit is checked before the sample buffer
 * is built and before the target file is opened and truncated. The whole file image is held in
 * memory during the write.
 */
#include "vl_tts/wav.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace vl_tts {
namespace {

// Low byte first, as WAV requires, whatever the byte order of the host.
void put_u16(std::uint8_t* at, std::uint16_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put_u32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// NaN is handled first because `clamp` would pass it on and its conversion to an integer is
// undefined. Fractions are cut toward zero: 0.5 gives 16383 and -1.0 gives -32767.
std::int16_t to_pcm16(float x) {
  if (std::isnan(x)) return 0;
  const float scaled = std::clamp(x, -1.0f, 1.0f) * 32767.0f;
  return static_cast<std::int16_t>(std::clamp(std::trunc(scaled), -32768.0f, 32767.0f));
}

// Closes the descriptor on each return path of `write_wav`; copying is deleted so that it cannot
// be closed twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

vl::Result<std::array<std::uint8_t, 44>, Error> wav_header(std::uint64_t sample_count, std::uint32_t sample_rate) {
  if (sample_count > kMaxWavSamples) {
    return vl::Err(Error{"the take is too long for a WAV file (" + std::to_string(sample_count) +
                             " samples, at most " + std::to_string(kMaxWavSamples) + ")",
                         {}});
  }
  const auto data_size = static_cast<std::uint32_t>(sample_count * 2);
  std::array<std::uint8_t, 44> h{};
  std::memcpy(&h[0], "RIFF", 4);
  // The RIFF size leaves out its own field and the tag before it: 44 - 8 = 36 header bytes, plus
  // the data.
  put_u32(&h[4], data_size + 36);
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  put_u32(&h[16], 16);
  put_u16(&h[20], 1);  // integer PCM
  put_u16(&h[22], 1);  // mono
  put_u32(&h[24], sample_rate);
  put_u32(&h[28], static_cast<std::uint32_t>(std::uint64_t{sample_rate} * 2));
  put_u16(&h[32], 2);
  put_u16(&h[34], 16);
  std::memcpy(&h[36], "data", 4);
  put_u32(&h[40], data_size);
  return h;
}

vl::Result<std::vector<std::uint8_t>, Error> wav_bytes(std::span<const float> samples, std::uint32_t sample_rate) {
  auto header = wav_header(samples.size(), sample_rate);
  if (!header) return vl::Err(header.error());
  std::vector<std::uint8_t> buffer(header->begin(), header->end());
  buffer.resize(44 + samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    put_u16(&buffer[44 + 2 * i], static_cast<std::uint16_t>(to_pcm16(samples[i])));
  return buffer;
}

vl::Result<void, Error> write_wav(std::span<const float> samples, const std::filesystem::path& path,
                                  std::uint32_t sample_rate) {
  auto bytes = wav_bytes(samples, sample_rate);
  if (!bytes) return vl::Err(bytes.error());
  const std::vector<std::uint8_t>& buffer = *bytes;

  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
  if (fd.get() < 0) return vl::Err(Error{fill("could not write {}", path.string()), std::strerror(errno)});
  std::size_t done = 0;
  // `write` may take fewer bytes than asked, so the loop goes on from `done`; a call interrupted
  // by a signal is repeated.
  while (done < buffer.size()) {
    const ssize_t n = ::write(fd.get(), buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return vl::Err(Error{std::strerror(errno), {}});
    if (n == 0) return vl::Err(Error{"failed to write whole buffer", {}});
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace vl_tts
