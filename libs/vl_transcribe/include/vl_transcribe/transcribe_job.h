#pragma once
// The transcription job: every microphone session and recorded voice-over of a package becomes
// a word-timed transcript in its "transcripts" folder, recognised on this computer.

#include "vl_transcribe/download.h"
#include "vl_transcribe/models.h"
#include "vl_transcribe/recognizer.h"
#include "vl_core/channel.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vl_transcribe {

struct TranscribeOptions {
  std::optional<std::string> language;  // none: the recognizer detects it
  std::optional<std::string> prompt;
};

struct Downloading {
  std::uint64_t received = 0;
  std::optional<std::uint64_t> total;
  friend bool operator==(const Downloading&, const Downloading&) = default;
};
struct Transcribing {
  std::uint8_t percent = 0;
  std::uint64_t source_index = 0;
  std::uint64_t source_count = 0;
  friend bool operator==(const Transcribing&, const Transcribing&) = default;
};
// The recognizer's progress for source `index` of `count`, the percent clamped to 0..100.
Transcribing transcribing_at(int percent, std::uint64_t index, std::uint64_t count);
struct Finished {
  std::variant<std::uint64_t, std::string> outcome;  // items written over all sources, or the error text
  friend bool operator==(const Finished&, const Finished&) = default;
};
using TranscribeProgress = std::variant<Downloading, Transcribing>;
using TranscribeMsg = std::variant<Downloading, Transcribing, Finished>;

// The job's end of its channel, safe to share with the recognizer's own threads; a send to a
// closed channel is the sender's to ignore.
using TranscribeSender = vl::Sender<TranscribeMsg>;

// The recognizer's progress for source `index` of `count`, sent as one Transcribing with the
// percent clamped to 0..100; a send the interface can no longer receive is ignored.
void report_progress(const TranscribeSender& sender, std::uint64_t index, std::uint64_t count, int percent);

// What the job calls outside itself; the defaults download with the model store, load
// whisper.cpp and decode with ffmpeg. Tests swap in their own.
struct JobServices {
  std::function<vl::Result<std::filesystem::path, Error>(WhisperModel, const ByteProgress&, std::stop_token)>
      fetch_model;
  std::function<vl::Result<std::shared_ptr<Recognizer>, Error>(const std::filesystem::path&)> load_model;
  std::function<vl::Result<std::vector<float>, Error>(const std::filesystem::path&)> decode;
};
JobServices default_services();

struct WrittenTranscript {
  std::filesystem::path path;
  std::uint64_t items = 0;
};

// One entry per source in source order. Sends only Downloading and Transcribing.
vl::Result<std::vector<WrittenTranscript>, Error> transcribe_project(
    const std::filesystem::path& package, WhisperModel model, const TranscribeOptions& options,
    std::stop_token cancel, const TranscribeSender& sender, const JobServices& services = default_services());

// The thread body: runs the job and sends exactly one Finished at the end.
void worker(std::filesystem::path package, WhisperModel model, TranscribeOptions options, std::stop_token cancel,
            TranscribeSender sender, JobServices services = default_services());

// The status line's text for the job's last progress message (none before the first).
std::string transcription_status_text(const std::optional<TranscribeProgress>& last);

}  // namespace vl_transcribe
