#pragma once
// Streaming SHA-256, for checking downloads while they are written.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vl_transcribe {

class Sha256 {
 public:
  Sha256();
  void update(std::string_view bytes);
  // Finishes the digest as 64 lowercase hexadecimal characters; the object is spent.
  std::string hex_digest();

 private:
  void block(const std::uint8_t* p);
  std::array<std::uint32_t, 8> h_;
  std::array<std::uint8_t, 64> buf_{};
  std::size_t buf_len_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace vl_transcribe
