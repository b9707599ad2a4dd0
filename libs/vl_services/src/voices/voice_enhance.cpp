/*
 * Cleans a recorded take or gives it another voice through the backend's "voice-enhance" service,
 * and saves the result as a new file beside the original. enhance_take cuts the audio at quiet
 * places, sends the pieces one after another, fits each answer to its original length and fades
 * the joins. Keeping the lengths keeps the timeline, which lets the old take's transcript be
 * copied for the new file. Nothing is written to the project until all pieces have succeeded.
 */
#include "vl_services/voice_enhance.h"

#include "base64.h"
#include "studio_voice_calls.h"
#include "vl_core/base64.h"
#include "vl_core/local_time.h"
#include "vl_core/log.h"
#include "vl_core/unicode.h"
#include "vl_media/audio/read_audio.h"
#include "vl_project/single_name.h"
#include "vl_project/transcript_files.h"
#include "vl_services/backend_call.h"
#include "vl_services/device_id.h"
#include "vl_services/read_aloud.h"
#include "vl_tts/voices.h"
#include "vl_tts/wav.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace vl_services::narration {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kTimeout = 240;

// A sum of squares, not a mean: a window cut short by the end of the audio adds up fewer samples.
float energy(std::span<const float> samples, std::size_t at) {
  float sum = 0;
  for (std::size_t i = at; i < at + kWindow && i < samples.size(); ++i) sum += samples[i] * samples[i];
  return sum;
}

// The reply's audio file, written where only this job can have made it and read back.
vl::Result<std::vector<float>, std::string> decode_reply_file(const std::vector<std::uint8_t>& bytes) {
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  if (ec) dir = "/tmp";
  std::string name = (dir / ("vorelle-enhance-" + std::to_string(::getpid()) + "-XXXXXX.mp3")).string();
  // mkstemps fills in the six X's inside name and creates the file, failing rather than opening
  // one that exists. The 4 is the length of ".mp3", which must stay at the end.
  const int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) return vl::Err(std::error_code(errno, std::generic_category()).message());
  std::size_t written = 0;
  while (written < bytes.size()) {
    // write may take fewer bytes than offered, so the loop goes on from where it stopped.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      // Saved first, because close and remove can overwrite errno.
      const int e = errno;
      ::close(fd);
      fs::remove(name, ec);
      return vl::Err(std::error_code(e, std::generic_category()).message());
    }
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  auto audio = vl_media::audio::read_audio(name, kEnhanceRate, 1, std::nullopt);
  // Removed before the result is checked, so the file goes away on failure as well.
  fs::remove(name, ec);
  if (!audio) return vl::Err("Could not read ElevenLabs' audio: " + audio.error().text());
  return *audio->samples;
}

vl::Result<std::vector<float>, std::string> enhance_piece(std::span<const float> piece,
                                                          const std::optional<std::string>& voice) {
  auto device = vl_backend::device_id();
  if (!device) return vl::Err(std::string("ElevenLabs needs this computer's id, which could not be read"));
  auto wav = vl_tts::wav_bytes(piece, kEnhanceRate);
  if (!wav) return vl::Err(wav.error().text());
  vl_json::Object body;
  body.insert("device", *device);
  body.insert("mode", voice ? "revoice" : "clean");
  body.insert("audio", vl::base64_encode(*wav));
  // The studio voice is sent as "my_voice" and takes the path that can make it again; without a
  // voice the piece is only cleaned.
  const bool studio = voice && *voice == vl_tts::voices::kStudioVoiceId;
  if (voice) body.insert("voice", studio ? std::string("my_voice") : *voice);
  const vl_json::Value request(std::move(body));
  auto reply = studio ? my_voice::call_with_studio_voice("voice-enhance", request, kTimeout)
                      : vl_backend::call_service("voice-enhance", request, kTimeout);
  if (!reply) return vl::Err(reply.error());
  auto bytes = reply_audio(*reply);
  if (!bytes) return vl::Err(bytes.error());
  return decode_reply_file(*bytes);
}

std::string local_stamp() { return vl::local_time_text(std::time(nullptr), "%Y%m%d-%H%M%S"); }

// A take without a readable transcript is left without one, and a failed write is only logged: the
// new audio stands on its own.
void copy_transcript(const fs::path& package, const std::string& from, const std::string& to) {
  auto read = vl_project::read_voice_over_transcript(package, from);
  if (!read || !*read) return;
  vl_project::TranscriptFile copy = **read;
  copy.location.file_name = to;
  if (auto written = vl_project::write_transcript_file(package, copy); !written)
    vl::log::warn("vorelle::enhance", "could not copy the voice-over's captions: " + written.error().fmt());
}

}  // namespace

// Pieces touch and cover the whole take: each starts where the one before ended, and the last ends
// at the final sample. A take of kLongestPiece samples or fewer comes back as the single piece (0,
// size).
std::vector<std::pair<std::size_t, std::size_t>> enhance_pieces(std::span<const float> samples) {
  std::vector<std::pair<std::size_t, std::size_t>> pieces;
  const std::size_t m = samples.size();
  std::size_t s = 0;
  while (m - s > kLongestPiece) {
    std::size_t best = s + kFirstCandidate;
    float best_energy = energy(samples, best);
    for (std::size_t k = 1; k < kCandidates; ++k) {
      const std::size_t c = s + kFirstCandidate + kStep * k;
      // The strict comparison keeps the earliest of equally quiet places, so in complete silence
      // the first candidate wins.
      if (const float e = energy(samples, c); e < best_energy) {
        best = c;
        best_energy = e;
      }
    }
    // The cut falls kCutOffset samples past the start of the quietest window, and the next piece
    // must begin at that same sample.
    pieces.emplace_back(s, best + kCutOffset);
    s = best + kCutOffset;
  }
  pieces.emplace_back(s, m);
  return pieces;
}

// The gain rises in a straight line from zero: over 4 samples it is 0, 0.25, 0.5 and 0.75,
// mirrored at the end for a fade out. A piece shorter than kFade fades over its whole length, and
// an empty one is left alone.
void fade_piece(std::span<float> piece, bool fade_in, bool fade_out) {
  const std::size_t f = std::min(piece.size(), kFade);
  for (std::size_t k = 0; k < f; ++k) {
    const float gain = static_cast<float>(k) / static_cast<float>(f);
    if (fade_in) piece[k] *= gain;
    if (fade_out) piece[piece.size() - 1 - k] *= gain;
  }
}

// Strips the prefix as often as it occurs, so "el_el_abc" becomes "abc". The label only goes into
// the file name.
std::string enhance_label(const std::optional<std::string>& voice) {
  if (!voice) return "clean";
  std::string_view label = *voice;
  while (label.starts_with("el_")) label.remove_prefix(3);
  return std::string(label);
}

vl::Result<EnhancedTake, std::string> enhance_take(const EnhanceRequest& request, const std::atomic<bool>& cancel,
                                                   const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  // The name comes from the project: it must name one file inside "voiceovers".
  if (!vl_project::is_single_name(request.take_file))
    return vl::Err("Could not read the voice-over: not a file name: " + request.take_file);
  const fs::path folder = request.package / "voiceovers";
  auto audio = vl_media::audio::read_audio(folder / request.take_file, kEnhanceRate, 1, std::nullopt);
  if (!audio) return vl::Err("Could not read the voice-over: " + audio.error().text());
  const std::vector<float>& take = *audio->samples;
  if (take.empty()) return vl::Err(std::string("The voice-over has no audio."));

  const auto pieces = enhance_pieces(take);
  std::vector<float> result;
  result.reserve(take.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (cancel.load()) return vl::Err(std::string("cancelled"));
    // Reported before the piece is sent, so the count is of finished pieces; with three pieces it
    // runs 0, 1, 2.
    if (progress) progress(i, pieces.size());
    const auto [start, end] = pieces[i];
    auto returned = enhance_piece(std::span(take).subspan(start, end - start), request.voice);
    if (!returned) return vl::Err(returned.error());
    // The answer may be longer or shorter than what was sent. Cutting it or filling it with
    // silence keeps later pieces in place and the copied word times matched to the audio.
    returned->resize(end - start, 0.0f);
    // Only inner joins are faded: of three pieces the first fades out, the second fades both ways
    // and the third fades in.
    fade_piece(*returned, i > 0, i + 1 < pieces.size());
    result.insert(result.end(), returned->begin(), returned->end());
  }
  // The last chance to cancel without leaving a file behind.
  if (cancel.load()) return vl::Err(std::string("cancelled"));

  const std::string label = enhance_label(request.voice);
  std::string stem = fs::path(request.take_file).stem().string();
  // The stem goes into the new name, so an empty or badly encoded one is replaced by a plain word.
  if (stem.empty() || !vl::unicode::is_valid_utf8(stem)) stem = "voiceover";
  const std::string name = free_file_name(folder, stem + "-" + label + "-" + local_stamp() + ".wav");
  if (auto written = vl_tts::write_wav(result, folder / name, kEnhanceRate); !written)
    return vl::Err(written.error().text());
  copy_transcript(request.package, request.take_file, name);
  // Hands back the full voice id, not the shortened label used in the file name.
  return EnhancedTake{name, request.voice ? *request.voice : std::string("clean")};
}

}  // namespace vl_services::narration
