#pragma once
// The progress of reading a script with the user's own voice, reported by the voice-clone
// generator for each chunk of the script on the job's worker thread.

#include "app/my_voice/my_voice_panel.h"

#include <cstdint>

namespace vorelle::my_voice {

struct ChunkProgress {
  std::uint64_t chunk_chars = 0;   // characters of the chunk being read
  std::uint64_t chars_before = 0;  // characters of the script read before it
  std::uint64_t total_chars = 0;
  vl::Sender<MyVoiceMsg> sender;
};

// The script's fraction read after `tokens` speech tokens of the chunk: a chunk is taken to
// need 1.5 tokens per character and never counts past 0.98 of its share before the next starts.
float reading_fraction(const ChunkProgress& chunk, std::uint64_t tokens);

// Sends reading_fraction() as the job's fraction report; a failed send is ignored.
void report_progress(const ChunkProgress& chunk, std::uint64_t tokens);

}  // namespace vorelle::my_voice
