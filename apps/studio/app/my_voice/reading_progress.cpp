/*
 * Turns a chunk's token count into the whole script's fraction and sends it.
 */
#include "app/my_voice/reading_progress.h"

#include <algorithm>

namespace vorelle::my_voice {

float reading_fraction(const ChunkProgress& c, std::uint64_t tokens) {
  const float chunk = static_cast<float>(c.chunk_chars);
  // With 50 characters, 30 tokens give 30 / 75 = 0.4; from 74 tokens on the cap holds.
  const float share = std::min(static_cast<float>(tokens) / (1.5f * chunk), 0.98f);
  return (share * chunk + static_cast<float>(c.chars_before)) / static_cast<float>(c.total_chars);
}

void report_progress(const ChunkProgress& chunk, std::uint64_t tokens) {
  (void)chunk.sender.send(msg::Fraction{reading_fraction(chunk, tokens)});
}

}  // namespace vorelle::my_voice
