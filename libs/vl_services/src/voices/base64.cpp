/*
 * Decodes base64 text to bytes, and takes the audio out of a backend reply by that means. Bad text
 * gives an error that says what was wrong, never a partial result.
 */
#include "base64.h"

namespace vl_services {

vl::Result<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text) {
  auto digit = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  // Four characters carry three bytes, and two or three left over carry one or two. A single one
  // has just 6 bits, too few for a byte.
  if (text.size() % 4 == 1) return vl::Err(std::string("Invalid input length"));
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int d = digit(text[i]);
    if (d < 0) return vl::Err("Invalid symbol " + std::to_string(static_cast<unsigned char>(text[i])) + ", offset " +
                              std::to_string(i) + ".");
    // Only the low `count` bits are still unread; older ones drop off the top of the unsigned
    // value. "TWE=" loses its padding and gives 18 bits: the bytes "Ma", with the last 2 bits
    // ignored.
    bits = (bits << 6) | static_cast<std::uint32_t>(d);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return out;
}

}  // namespace vl_services

namespace vl_services {

vl::Result<std::vector<std::uint8_t>, std::string> reply_audio(const vl_json::Value& reply) {
  const vl_json::Value* audio = reply.find("audio");
  if (!audio || !audio->is_string()) return vl::Err(std::string("ElevenLabs returned no audio"));
  return base64_decode(audio->as_string());
}

}  // namespace vl_services
