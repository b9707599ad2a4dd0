#pragma once
// Project packages for the transcription job's tests: project.json as an envelope,
// recording/metadata.json as the recorder writes it, audio files made by ffmpeg.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vl_transcribe::testing {

inline void write_text(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline void write_envelope(const std::filesystem::path& p, const std::string& json) {
  write_text(p, "{\"json\": " + json + "}");
}

// `seconds` of a tone at `hz` in whatever container the extension names.
inline void write_tone(const std::filesystem::path& p, double seconds, int hz = 440, int rate = 44'100) {
  std::filesystem::create_directories(p.parent_path());
  const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=" + std::to_string(hz) +
                          ":sample_rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds) +
                          " '" + p.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

inline std::string voice_over(const std::string& id, const std::string& file, const std::string& source = "null") {
  return R"({"id": ")" + id + R"(", "sourceStartMs": 0, "voiceoverDurationMs": 1000, "fileName": ")" + file +
         R"(", "source": )" + source + "}";
}

// One recorder session of a second, writing `file`.
inline std::string recorder_session(const std::string& file) {
  return R"({"outputFilename": ")" + file +
         R"(", "durationMs": 1000, "processTimeStartMs": 0, "processTimeEndMs": 1000, "unixStartMs": 0, "unixEndMs": 1000})";
}

inline std::string microphone_recorder(const std::string& sessions) {
  return R"({"type": "microphone", "id": "channel-2-microphone", "sessions": [)" + sessions + "]}";
}

}  // namespace vl_transcribe::testing
