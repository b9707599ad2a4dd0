// vl-play PACKAGE OUT.wav [--from MS] [--seconds S]
//
// Opens the package as an editing session and plays it through the editor's playback engine,
// as the editor would from the playhead at MS (0 by default) for S seconds (to the timeline's
// end by default), into a sink that takes the buffers as fast as they are mixed. Writes what
// was played as a 16-bit 48 kHz stereo WAV file and prints its length.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vl_platform/audio.h"
#include "vl_playback/playback.h"
#include "vl_render/gpu.h"
#include "vl_render/shader_cache.h"
#include "vl_session/edit_session.h"

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::uint16_t kChannels = 2;

int usage() {
  std::fprintf(stderr, "usage: vl-play PACKAGE OUT.wav [--from MS] [--seconds S]\n");
  return 2;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "vl-play: %s\n", message.c_str());
  return 1;
}

// Appends the low bytes of v, least significant first, the order a RIFF file uses: 48000 (0xBB80)
// in 4 bytes becomes 80 BB 00 00.
void put(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool write_wav(const std::string& path, const std::vector<float>& samples) {
  // samples holds one value per channel, already interleaved, so 2 bytes each gives the size
  // without another factor for kChannels.
  const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own 8 bytes: a 44-byte header less 8 is 36, plus the data.
  put(out, 36 + data_bytes, 4);
  out += "WAVEfmt ";
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, kChannels, 2);
  put(out, kRate, 4);
  // Bytes per second, 48000 * 2 * 2 = 192000; the next field is the size of one stereo frame, 4.
  put(out, kRate * kChannels * 2, 4);
  put(out, kChannels * 2, 2);
  put(out, 16, 2);
  out += "data";
  put(out, data_bytes, 4);
  for (float v : samples) {
    // Mixed audio can go past full scale; the clamp comes before the cast so that 1.5 becomes
    // 32767 and does not overflow 16 bits.
    const auto s = static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    put(out, static_cast<std::uint16_t>(s), 2);
  }
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  vl_render::use_failing_shader_cache();
  std::vector<std::string> plain;
  double from_ms = 0;
  // Negative means that --seconds was not given. The parser refuses negative values, so a given 0
  // stays distinct.
  double seconds = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--from" || arg == "--seconds") && i + 1 < argc) {
      char* end = nullptr;
      const double v = std::strtod(argv[++i], &end);
      // Written as !(v >= 0) so that NaN is refused along with negative numbers; a tail such as
      // the "s" of "5s" is refused too.
      if (*end != '\0' || !(v >= 0)) return usage();
      (arg == "--from" ? from_ms : seconds) = v;
    } else {
      plain.emplace_back(arg);
    }
  }
  if (plain.size() != 2) return usage();

  auto gpu = vl_render::Gpu::create();
  if (!gpu) return fail(gpu.error().to_string());
  auto session = vl_session::EditSession::open(plain[0], *gpu);
  if (!session) return fail(session.error().text());

  auto host = std::make_shared<vl_platform::audio::SyntheticHost>();
  auto sink = std::make_shared<vl_platform::audio::ManualOutput>(480);
  host->play_into(sink);
  auto playback = vl_playback::Playback::open(host, sink->clock());
  if (!playback.has_output()) return fail(playback.output_warning().value_or("no output"));
  playback.load_project(*session);
  // The loop further down takes audio without any pacing, so playback starts only when no decoder
  // is running any more. The deadline keeps a stuck decoder from hanging the tool.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (playback.decoders_running() != 0) {
    if (std::chrono::steady_clock::now() > until) return fail("the decoders did not finish");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  const double end_ms = vl_engine::timeline::timeline_end(session->segments);
  // From here on the position start() returned counts, not from_ms: the default length and the
  // printed line both use it.
  const double start = playback.start(from_ms);
  const double length_ms = seconds >= 0 ? seconds * 1000 : std::max(end_ms - start, 0.0);
  // Frames, not samples: 2500 ms gives 120000 frames, which are 240000 floats.
  const auto frames = static_cast<std::size_t>(std::llround(length_ms * kRate / 1000));
  std::size_t played = 0;
  while (played < frames) {
    const std::size_t got = sink->step();
    if (got == 0) break;
    played += got;
    const auto heard = playback.playhead(sink->now());
    if (heard && !heard->playing) break;  // the timeline's end
  }
  std::vector<float> samples = sink->played();
  // The last step can run past the wanted length, so the surplus is cut. The min keeps resize from
  // padding with silence when playback stopped early.
  samples.resize(std::min(samples.size(), frames * kChannels));
  if (!write_wav(plain[1], samples)) return fail("could not write " + plain[1]);
  std::printf("played %.3f s from %.0f ms into %s\n", double(samples.size() / kChannels) / kRate, start,
              plain[1].c_str());
  return 0;
}
