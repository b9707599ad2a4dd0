#include "vl_media/audio/voice_cleanup_filter.h"

#include <cmath>

#include "number_text.h"

namespace vl_media::audio {
namespace {

struct PresetChain {
  std::string_view preset;
  std::string_view chain;
};

// Rumble cut and FFT noise reduction; the podcast chain adds presence, compression and a limiter.
constexpr PresetChain kPresetChains[] = {
    {"podcast",
     "highpass=f=80,afftdn=nr=18:nf=-30:tn=1,equalizer=f=3500:t=q:w=1.2:g=3,"
     "acompressor=threshold=-20dB:ratio=3.5:attack=5:release=150:makeup=6,alimiter=limit=0.89"},
    {"noise-reduction", "highpass=f=80,afftdn=nr=18:nf=-30:tn=1"},
};

// The limiter's automatic level is off so it does not raise quiet passages again.
constexpr std::string_view kBoostTail =
    "dB,acompressor=threshold=-10dB:ratio=4:knee=6:attack=5:release=150,"
    "alimiter=limit=0.89:attack=5:release=100:level=disabled";

}  // namespace

std::optional<std::string> voice_cleanup_filter(std::string_view preset, double boost_db) {
  std::string chain;
  for (const PresetChain& p : kPresetChains) {
    if (p.preset == preset) chain = p.chain;
  }
  if (std::isfinite(boost_db) && boost_db > 0) {
    if (!chain.empty()) chain += ',';
    chain += "volume=" + fixed_decimals(boost_db, 1) + std::string(kBoostTail);
  }
  if (chain.empty()) return std::nullopt;
  return chain;
}

}  // namespace vl_media::audio
